#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/: small files of
# each kind, made by hand or by ImageMagick's convert. Run again after adding a seed here.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpus="$here/corpus"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for t in ini_file registry_file list_file jpeg_load png_load magick_load raw_load message_port compose_album; do
  mkdir -p "$corpus/$t"
done

# --- INI engine ---
c="$corpus/ini_file"
printf '[main]\r\nLayersCount=2\r\nOffsetX=-5\r\nOffsetY=0x10\r\n[layer0]\r\nl=300\r\nt=50\r\nr=200\r\nb=100\r\nfn=Frames\\Classic\\oak.png\r\n' >"$c/layout.ini"
printf '\xef\xbb\xbf; comment\n[Main]\nCurrentId=3\nLastId=7\n[2]\nName="Corner collage"\n[3]\nName=\x27quoted\x27\n' >"$c/albums_bom_lf.ini"
printf '[frame]\rftype=0\rmark=masks/oak.jpg\rshowshadow=1\r  [ frame ]  \r ismark = 1 \rjunk line\r=empty name\r[x' >"$c/frame_cr_dup.ini"
printf '[a]\nk=+12\nh=0XFFFFFFFF\nbig=2147483648\nneg=-2147483648\n[b]\n[a]\nk=9' >"$c/numbers.ini"

# --- Registry file ---
c="$corpus/registry_file"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n"AlbumsPath"="/home/ann/Albums/"\r\n"Transparency"=dword:000000ff\r\n"Path"=hex(2):25,48,4f,4d,45,25,00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"Wallpaper"="/home/ann/a \\"b\\".jpg"\r\n"WallpaperStyle"="2"\r\n"TileWallpaper"="0"\r\n' >"$c/regedit4.reg"
printf 'Windows Registry Editor Version 5.00\n\n[HKCU\\Software\\Pictaro]\n@="default"\n"Path"=hex(2):25,00,48,00,4f,00,4d,00,\\\n  45,00,25,00,00,00\n"Bin"=hex:01,02,03\n"Q"=hex(b):01,00,00,00,00,00,00,00\n[-HKEY_CURRENT_USER\\Software\\Old]\n[HKEY_LOCAL_MACHINE\\Software\\Pictaro]\n"Transparency"=dword:00000001\n' >"$c/version5.reg"
printf '\xef\xbb\xbfREGEDIT4\n[HKEY_CURRENT_USER\\Software\\Pictaro]\n"Transparency"=dword:1ff\n"Transparency"=dword:zz\n"Broken=\n"Path"=hex(2):25,48,\\\n' >"$c/damaged.reg"

# --- List files ---
c="$corpus/list_file"
printf '/home/ann/Pictures/a.jpg\r\n/home/ann/Pictures/b c.png\r\n' >"$c/photos.lis"
printf '/a\r\r\n/b\n\r/c\r\n\r\n/\xc3\xa9t\xc3\xa9' >"$c/mixed.lis"

# --- Pictures ---
convert -size 8x6 gradient:red-blue -quality 80 "$corpus/jpeg_load/colour.jpg"
convert -size 9x7 gradient:white-black -colorspace Gray "$corpus/jpeg_load/grey.jpg"
convert -size 17x9 plasma:fractal -seed 1 -interlace Plane "$corpus/jpeg_load/progressive.jpg"
convert -size 8x8 xc:cyan -colorspace CMYK "$corpus/jpeg_load/cmyk.jpg"
c="$corpus/png_load"
convert -size 7x5 gradient:red-blue "$c/rgb.png"
convert -size 6x4 gradient:white-black -colorspace Gray -depth 16 "$c/grey16.png"
convert -size 5x5 xc:none -fill '#ff000080' -draw 'point 2,2' PNG32:"$c/rgba.png"
convert -size 9x9 plasma:fractal -seed 2 -colors 8 -transparent white PNG8:"$c/palette_trns.png"
convert -size 11x7 gradient:green-yellow -interlace PNG "$c/interlaced.png"
# The magick target's first byte picks the extension: index into its extension table.
m="$corpus/magick_load"
seed() {  # seed INDEX FORMAT NAME [convert options]
  local index="$1" format="$2" name="$3"; shift 3
  convert "$@" "$format:$scratch/x" && { printf "\\x$(printf %02x "$index")"; cat "$scratch/x"; } >"$m/$name"
}
seed 0 TIFF tiff_rgb -size 6x5 gradient:red-blue
seed 0 TIFF tiff_alpha -size 4x4 xc:'#00ff0080'
seed 1 GIF gif -size 6x5 gradient:red-blue -colors 4
seed 2 PCX pcx -size 6x5 gradient:red-blue
seed 3 DCX dcx -size 6x5 gradient:red-blue
seed 4 BMP bmp -size 6x5 gradient:red-blue
seed 5 TGA tga -size 6x5 gradient:red-blue
seed 6 WBMP wbmp -size 8x4 pattern:checkerboard
seed 7 PSD psd -size 6x5 gradient:red-blue
seed 10 JP2 jp2 -size 6x5 gradient:red-blue
seed 11 J2K j2k -size 6x5 gradient:red-blue
seed 12 PPM ppm -size 6x5 gradient:red-blue
seed 12 PAM pam -size 6x5 gradient:red-blue
{ printf '\x0c'; printf 'P1\n4 2\n0 1 0 1\n1 0 1 0\n'; } >"$m/pbm_ascii"
seed 13 WEBP webp -size 6x5 gradient:red-blue
seed 13 WEBP webp_alpha -size 4x4 xc:'#00ff0080'
seed 14 HEIC heic -size 16x8 gradient:red-blue
seed 15 AVIF avif -size 16x8 gradient:red-blue
{ printf '\x10'; printf '<svg xmlns="http://www.w3.org/2000/svg" width="6" height="5"><rect width="4" height="3" fill="#f00"/><circle cx="3" cy="3" r="2" fill="blue" fill-opacity="0.5"/></svg>'; } >"$m/svg"
convert -size 6x5 gradient:red-blue "$scratch/jxl.png" && cjxl "$scratch/jxl.png" "$scratch/x.jxl" -d 0 >/dev/null 2>&1 &&
  { printf '\x11'; cat "$scratch/x.jxl"; } >"$m/jxl"
# A JPEG turned by its EXIF orientation (6: a phone held upright), the APP1 block put in by hand.
convert -size 8x6 gradient:red-blue -quality 80 "$scratch/plain.jpg"
{ head -c 2 "$scratch/plain.jpg"
  printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$scratch/plain.jpg"; } >"$corpus/jpeg_load/exif_orientation6.jpg"
# Camera raw: a CIFF header with an empty heap and a plain TIFF, to start LibRaw's parsers.
printf 'II\x1a\x00\x00\x00HEAPCCDR\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$corpus/raw_load/ciff_header.crw"
convert -size 6x5 gradient:red-blue TIFF:"$corpus/raw_load/plain.tif"

# --- Message port: 13 data bytes, 32 control bytes, received length + 1, flags, control length ---
c="$corpus/message_port"
python3 - "$c" <<'PY'
import struct, sys, os
out = sys.argv[1]
def seed(name, message, uid, size, flags, controllen, level=1, ctype=2, cmsglen=28):
    data = struct.pack('<iii', *message) + b'\0'
    control = struct.pack('<Qii', cmsglen, level, ctype) + struct.pack('<iII', 123, uid, uid) + b'\0' * 4
    open(os.path.join(out, name), 'wb').write(data + control + bytes([size + 1, flags, controllen]))
seed('own_click', (1928, 10, 20), 1000, 12, 0, 32)
seed('own_layout_saved', (1929, 3, 0), 1000, 12, 0, 32)
seed('stranger', (1929, 3, 0), 65534, 12, 0, 32)
seed('short', (1928, 1, 2), 1000, 11, 0, 32)
seed('truncated', (1928, 1, 2), 1000, 12, 1, 32)
seed('no_credentials', (1928, 1, 2), 1000, 12, 0, 0)
seed('rights_not_credentials', (1928, 1, 2), 1000, 12, 0, 32, ctype=1, cmsglen=20)
PY

# --- ComposeAlbum: layout files with hostile numbers ---
c="$corpus/compose_album"
printf '[main]\r\nLayersCount=2\r\nOffsetX=0\r\nOffsetY=0\r\n[layer0]\r\nl=300\r\nt=10\r\nr=200\r\nb=100\r\nfn=Frames/f.png\r\n[layer1]\r\nl=100\r\nt=40\r\nr=60\r\nb=90\r\nfn=\r\n' >"$c/two_slots.ini"
printf '[main]\nLayersCount=3\nOffsetX=-2147483648\nOffsetY=2147483647\n[layer0]\nl=-2147483648\nt=2147483647\nr=2147483647\nb=1\n[layer1]\nl=2147483647\nt=-2147483648\nr=1\nb=2147483647\n[layer2]\nl=0\nt=0\nr=-5\nb=-7\nfn=Frames\\f.png\n' >"$c/extremes.ini"
printf '[main]\nLayersCount=10000\n[layer0]\nl=50\nt=0\nr=40\nb=30\n[layer199]\nl=2000000000\nt=2000000000\nr=40\nb=30\n' >"$c/ten_thousand_slots.ini"
printf '[main]\nLayersCount=1\n[layer0]\nl=0\nt=0\nr=0\nb=0\nfn=../../../../etc/passwd\n' >"$c/zero_box.ini"
printf '[main]\nLayersCount=-1\n' >"$c/negative_count.ini"
