#pragma once
// A libjpeg data source that reads a file descriptor in large blocks. libjpeg's own stdio
// source reads 4 KB at a time, one system call each: a 10 MB photo costs thousands of calls.
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace pictaro {

struct JpegFileSource {
  jpeg_source_mgr base;  // first, so that libjpeg's pointer to it is a pointer to this
  int fd = -1;
  std::vector<JOCTET> buffer;
  bool atStart = true;  // nothing read yet: no data at all is an empty file, not a short one
};

// Makes `source` (which must outlive the decompression) read `fd` for `decompress`.
void UseJpegFileSource(j_decompress_ptr decompress, JpegFileSource& source, int fd);

}  // namespace pictaro
