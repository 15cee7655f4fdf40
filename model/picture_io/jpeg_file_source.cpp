/*
 * Gives libjpeg a data source that pulls the file through read() in 256 KB blocks.
 * UseJpegFileSource fills in the callbacks and points the decompressor at the struct's embedded
 * jpeg_source_mgr, and each callback gets the JpegFileSource back from that pointer.
 * FillInputBuffer refills the whole buffer, and SkipInputData refills as often as a skip runs past
 * the buffered bytes.
 */
#include "model/picture_io/jpeg_file_source.h"

#include <jerror.h>
#include <unistd.h>

#include <cerrno>

namespace pictaro {
namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

JpegFileSource& SourceOf(j_decompress_ptr decompress) {
  return *reinterpret_cast<JpegFileSource*>(decompress->src);
}

extern "C" void InitSource(j_decompress_ptr decompress) { SourceOf(decompress).atStart = true; }

// As libjpeg's own sources do at the end of the data: warn (an empty file is an error), then
// hand out an end-of-image marker so that decoding stops.
extern "C" boolean FillInputBuffer(j_decompress_ptr decompress) {
  JpegFileSource& source = SourceOf(decompress);
  ssize_t n;
  do {
    n = ::read(source.fd, source.buffer.data(), source.buffer.size());
  } while (n < 0 && errno == EINTR);
  // ERREXIT does not return; it goes to the decompressor's error_exit handler.
  if (n < 0) ERREXIT(decompress, JERR_FILE_READ);
  if (n == 0) {
    if (source.atStart) ERREXIT(decompress, JERR_INPUT_EMPTY);
    WARNMS(decompress, JWRN_JPEG_EOF);
    source.buffer[0] = 0xFF;
    source.buffer[1] = JPEG_EOI;
    n = 2;
  }
  source.atStart = false;
  source.base.next_input_byte = source.buffer.data();
  source.base.bytes_in_buffer = static_cast<std::size_t>(n);
  return TRUE;
}

extern "C" void SkipInputData(j_decompress_ptr decompress, long count) {
  jpeg_source_mgr& base = SourceOf(decompress).base;
  if (count <= 0) return;
  // At the end of the file each refill hands out the two-byte end marker, so `count` still shrinks
  // and the loop ends.
  while (count > static_cast<long>(base.bytes_in_buffer)) {
    count -= static_cast<long>(base.bytes_in_buffer);
    FillInputBuffer(decompress);
  }
  base.next_input_byte += count;
  base.bytes_in_buffer -= static_cast<std::size_t>(count);
}

extern "C" void TermSource(j_decompress_ptr) {}

}  // namespace

void UseJpegFileSource(j_decompress_ptr decompress, JpegFileSource& source, int fd) {
  source.fd = fd;
  source.buffer.resize(kBlockBytes);
  source.atStart = true;
  source.base.init_source = InitSource;
  source.base.fill_input_buffer = FillInputBuffer;
  source.base.skip_input_data = SkipInputData;
  source.base.resync_to_restart = jpeg_resync_to_restart;
  source.base.term_source = TermSource;
  source.base.next_input_byte = nullptr;
  // The buffer starts empty, so libjpeg calls fill_input_buffer before it reads its first byte.
  source.base.bytes_in_buffer = 0;
  decompress->src = &source.base;
}

}  // namespace pictaro
