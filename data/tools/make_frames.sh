#!/usr/bin/env bash
# Makes the frame collection under data/app/Frames/ with ImageMagick.
#
#   bash data/tools/make_frames.sh
#
# Every frame is designed at 800 x 600 (4:3, the shape of most photos and of VarPhoto.JPG). The
# renderer stretches mask and frame image to the fitted photo size, so the window of a frame
# image lies exactly over the white part of its mask. Masks are grey JPEG (white: the photo
# shows, black: hidden), kept in a "masks" subfolder so that the frame chooser, which lists the
# image files of a group folder, shows frames only. Frame images are PNG with alpha: an opaque
# border and a transparent window. Seeds are fixed, so a run makes the same pictures again.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../app/Frames"
W=800
H=600
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# --- helpers -------------------------------------------------------------------------------

# Writes a frame definition.  definition FILE FTYPE MARK SHOWSHADOW
definition() {
  mkdir -p "$(dirname "$1")"
  printf '[frame]\r\nftype=%s\r\nmark=%s\r\nshowshadow=%s\r\nenablerotate=1\r\nismark=1\r\n' \
    "$2" "$3" "$4" >"$1"
}

# Saves a grey picture as the JPEG mask the renderer reads.  save_mask IN OUT
save_mask() {
  mkdir -p "$(dirname "$2")"
  convert "$1" -colorspace Gray -quality 95 -strip "$2"
}

# Saves a picture with alpha as an 8-bit RGBA PNG.  save_png IN OUT
save_png() {
  mkdir -p "$(dirname "$2")"
  convert "$1" -strip -define png:compression-level=9 -define png:exclude-chunks=date,time PNG32:"$2"
}

# A rectangle of white on black.  rect_mask OUT INSET [RADIUS]
rect_mask() {
  local inset=$2 r=${3:-0} shape=rectangle corner=""
  if [ "$r" -gt 0 ]; then
    shape=roundrectangle
    corner=" $r,$r"
  fi
  convert -size ${W}x${H} xc:black -fill white \
    -draw "$shape $inset,$inset $((W - 1 - inset)),$((H - 1 - inset))$corner" "$1"
}

# Wood with its grain running left to right.  wood_texture SEED WIDTH HEIGHT DARK LIGHT OUT
# Coarse noise stretched along the grain and folded by a sine gives the growth rings; fine
# noise smeared by a motion blur gives the fibres.
wood_texture() {
  local seed=$1 w=$2 h=$3
  convert -seed "$seed" -size 14x$((h / 7)) xc: +noise Random -colorspace Gray -blur 0x1.2 -auto-level \
    -filter Cubic -resize "$((w + 200))x${h}!" -function Sinusoid 3,0 -auto-level -level 0,130% \
    \( -seed $((seed + 1)) -size "$(((w + 200) / 4))x${h}" xc: +noise Random -colorspace Gray \
       -motion-blur 0x15+0 -auto-level -level 20%,100% -resize "$((w + 200))x${h}!" \) \
    -compose Multiply -composite -auto-level +level-colors "$4","$5" \
    -crop "${w}x${h}+100+0" +repage "$6"
}

# Brushed metal with its strokes running left to right.  metal_texture SEED WIDTH HEIGHT DARK LIGHT OUT
metal_texture() {
  local seed=$1 w=$2 h=$3
  convert -seed "$seed" -size "$(((w + 200) / 4))x${h}" xc: +noise Random -colorspace Gray \
    -motion-blur 0x20+0 -auto-level -level 25%,75% -resize "$((w + 200))x${h}!" \
    \( -size "$((w + 200))x${h}" gradient:"#909090-#d0d0d0" \) -compose Overlay -composite \
    +level-colors "$4","$5" -crop "${w}x${h}+100+0" +repage "$6"
}

# Joins a horizontal and a vertical texture with mitred corners.  mitre HTEX VTEX BORDER OUT
mitre() {
  local b=$3
  convert -size ${W}x${H} xc:black -fill white \
    -draw "polygon 0,0 $W,0 $((W - b)),$b $b,$b" \
    -draw "polygon 0,$H $W,$H $((W - b)),$((H - b)) $b,$((H - b))" mitre_tb.png
  convert "$2" "$1" mitre_tb.png -composite "$4"
}

# A light-from-the-top-left relief of a rectangular border, mid grey where flat.
# bevel_map BORDER SOFTNESS OUT
bevel_map() {
  local b=$1
  convert -size $((W + 40))x$((H + 40)) xc:black -fill white \
    -draw "rectangle 20,20 $((W + 19)),$((H + 19))" -fill black \
    -draw "rectangle $((20 + b)),$((20 + b)) $((W + 19 - b)),$((H + 19 - b))" \
    -blur 0x"$2" -shade 135x45 -auto-level -level -30%,130% -crop ${W}x${H}+20+20 +repage "$3"
}

# Cuts the rectangular window out of a frame picture.  cut_window IN BORDER OUT
cut_window() {
  local b=$2
  convert "$1" \( -size ${W}x${H} xc:white -fill black \
    -draw "rectangle $b,$b $((W - b - 1)),$((H - b - 1))" \) \
    -alpha off -compose CopyOpacity -composite "$3"
}

# Thin dark lines where the mitred bars meet, and a dark lip around the window.
# joints BORDER LIPCOLOUR OUT
joints() {
  local b=$1
  convert -size ${W}x${H} xc:none -fill none -stroke "$2" -strokewidth 6 \
    -draw "rectangle $((b - 2)),$((b - 2)) $((W - b + 1)),$((H - b + 1))" \
    -stroke "#00000066" -strokewidth 2 \
    -draw "line 0,0 $b,$b" -draw "line $W,0 $((W - b)),$b" \
    -draw "line 0,$H $b,$((H - b))" -draw "line $W,$H $((W - b)),$((H - b))" "$3"
}

# A moulded wooden frame.  wooden_frame SEED DARK LIGHT LIP OUT
wooden_frame() {
  local b=56
  wood_texture "$1" $W $H "$2" "$3" h.png
  wood_texture $(($1 + 10)) $H $W "$2" "$3" v0.png
  convert v0.png -rotate 90 v.png
  mitre h.png v.png $b mitred.png
  bevel_map $b 8 bevel.png
  joints $b "$4" j.png
  convert mitred.png bevel.png -compose Overlay -composite j.png -compose Over -composite framed.png
  cut_window framed.png $b "$5"
}

# The photo cut by a mask, shown as the frame's picture in the chooser for mask-only frames.
# sample_cut MASK OUT
sample_cut() {
  convert "$here/../app/VarPhoto.JPG" -resize ${W}x${H}! \( "$1" -colorspace Gray \) \
    -alpha off -compose CopyOpacity -composite -resize 400x300 "$2"
}

# --- the collection ------------------------------------------------------------------------

rm -rf "$out"
mkdir -p "$out"
printf '[frames]\r\nClassic=\r\nModern=\r\nSoft=\r\nMats=\r\n' >"$out/frames.ini"

# Classic: wooden and metal frames (type 0).
classic="$out/Classic"
rect_mask mask.png 50
save_mask mask.png "$classic/masks/oak.jpg"
wooden_frame 7 "#5a3216" "#c9955c" "#2a1608" oak.png
save_png oak.png "$classic/oak.png"
definition "$classic/oak.ini" 0 masks/oak.jpg 1

save_mask mask.png "$classic/masks/walnut.jpg"
wooden_frame 41 "#2c170b" "#7a4a2a" "#120903" walnut.png
save_png walnut.png "$classic/walnut.png"
definition "$classic/walnut.ini" 0 masks/walnut.jpg 1

b=46
metal_texture 5 $W $H "#6e747c" "#eef1f4" h.png
metal_texture 9 $H $W "#6e747c" "#eef1f4" v0.png
convert v0.png -rotate 90 v.png
mitre h.png v.png $b m_tex.png
convert -size $((W + 40))x$((H + 40)) xc:black -fill white \
  -draw "rectangle 20,20 $((W + 19)),$((H + 19))" -fill black \
  -draw "rectangle $((20 + b)),$((20 + b)) $((W + 19 - b)),$((H + 19 - b))" \
  -blur 0x4 -shade 135x35 -auto-level -level -10%,110% -crop ${W}x${H}+20+20 +repage bevel.png
joints $b "#3a3f46" j.png
convert m_tex.png bevel.png -compose Overlay -composite j.png -compose Over -composite framed.png
cut_window framed.png $b metal.png
save_png metal.png "$classic/metal.png"
rect_mask mask.png $((b - 6))
save_mask mask.png "$classic/masks/metal.jpg"
definition "$classic/metal.ini" 0 masks/metal.jpg 1

# Modern: an instant-photo card and a rounded frame (type 0), rounded corners (type 1).
modern="$out/Modern"
side=34
bottom=124
# the card: warm white with a faint paper grain and a soft grey rim
convert -seed 3 -size ${W}x${H} xc:"#fbfaf6" \
  \( -size ${W}x${H} xc:gray50 +noise Gaussian -colorspace Gray -blur 0x0.8 -level 35%,65% \) \
  -compose SoftLight -composite \
  \( -size ${W}x${H} xc:black -fill white -draw "rectangle 3,3 $((W - 4)),$((H - 4))" -blur 0x2 \
     -level 0,100% +level-colors "#cfcbc2","#ffffff" \) -compose Multiply -composite card.png
# the window, and a soft shadow inside its top and left edges so the photo looks set into the card
convert -size ${W}x${H} xc:white -fill black \
  -draw "rectangle $side,$side $((W - side - 1)),$((H - bottom - 1))" window_alpha.png
convert -size ${W}x${H} xc:black -fill white \
  -draw "rectangle $((side + 6)),$((side + 6)) $((W - side + 2)),$((H - bottom + 2))" -blur 0x4 -negate \
  \( -size ${W}x${H} xc:black -fill white \
     -draw "rectangle $side,$side $((W - side - 1)),$((H - bottom - 1))" \) \
  -compose Multiply -composite -level 0,230% inner.png
convert window_alpha.png inner.png -compose Lighten -composite card_alpha.png
convert card.png \( -size ${W}x${H} xc:"#3a352c" \) \
  -compose Over \( -size ${W}x${H} xc:black -fill white \
  -draw "rectangle $side,$side $((W - side - 1)),$((H - bottom - 1))" \) -composite card_rgb.png
convert card_rgb.png card_alpha.png -alpha off -compose CopyOpacity -composite polaroid.png
save_png polaroid.png "$modern/polaroid.png"
convert -size ${W}x${H} xc:black -fill white \
  -draw "rectangle $((side - 6)),$((side - 6)) $((W - side + 5)),$((H - bottom + 5))" mask.png
save_mask mask.png "$modern/masks/polaroid.jpg"
definition "$modern/polaroid.ini" 0 masks/polaroid.jpg 1

# rounded: a slate frame with rounded outer corners and a rounded window
b=44
ro=64
ri=26
convert -size ${W}x${H} xc:black -fill white -draw "roundrectangle 0,0 $((W - 1)),$((H - 1)) $ro,$ro" outer.png
convert -size ${W}x${H} xc:black -fill white \
  -draw "roundrectangle $b,$b $((W - 1 - b)),$((H - 1 - b)) $ri,$ri" inner_w.png
convert outer.png \( inner_w.png -negate \) -compose Multiply -composite ring.png
convert -size ${W}x${H} gradient:"#56606d-#262c34" slate.png
convert \( -size $((W + 40))x$((H + 40)) xc:black ring.png -geometry +20+20 -composite \) \
  -blur 0x6 -shade 135x40 -auto-level -level -20%,120% -crop ${W}x${H}+20+20 +repage bevel.png
convert slate.png bevel.png -compose Overlay -composite \
  ring.png -alpha off -compose CopyOpacity -composite rounded.png
save_png rounded.png "$modern/rounded.png"
convert -size ${W}x${H} xc:black -fill white \
  -draw "roundrectangle $((b - 6)),$((b - 6)) $((W - 1 - b + 6)),$((H - 1 - b + 6)) $((ri + 6)),$((ri + 6))" mask.png
save_mask mask.png "$modern/masks/rounded.jpg"
definition "$modern/rounded.ini" 0 masks/rounded.jpg 1

# corners (type 1): the photo with rounded corners. The renderer draws no frame image for it;
# the chooser lays the frame image over its preview, so it is only a faint outline of the shape.
r=70
convert -size ${W}x${H} xc:black -fill white -draw "roundrectangle 0,0 $((W - 1)),$((H - 1)) $r,$r" \
  -blur 0x1 mask.png
save_mask mask.png "$modern/masks/corners.jpg"
convert -size ${W}x${H} xc:none -fill none -stroke "#6a7480a0" -strokewidth 6 \
  -draw "roundrectangle 3,3 $((W - 4)),$((H - 4)) $((r - 3)),$((r - 3))" corners.png
save_png corners.png "$modern/corners.png"
definition "$modern/corners.ini" 1 masks/corners.jpg 0

# Soft: mask-only shapes (type 2). The frame image is the placeholder cut by the mask, so the
# chooser's thumbnail shows the shape.
soft="$out/Soft"
convert -size ${W}x${H} xc:black -fill white -draw "ellipse 400,300 392,292 0,360" -blur 0x1.2 mask.png
save_mask mask.png "$soft/masks/oval.jpg"
sample_cut mask.png oval.png
save_png oval.png "$soft/oval.png"
definition "$soft/oval.ini" 2 masks/oval.jpg 0

convert -size ${W}x${H} xc:black -fill white -draw "ellipse 400,300 330,240 0,360" -blur 0x55 \
  -level 0,90% mask.png
save_mask mask.png "$soft/masks/vignette.jpg"
sample_cut mask.png vignette.png
save_png vignette.png "$soft/vignette.png"
definition "$soft/vignette.ini" 2 masks/vignette.jpg 0

# Mats: a thin dark moulding around a coloured mat with a bevelled white cut (type 0). All mats
# share one window, so one default.ini serves the group.
mats="$out/Mats"
mb=14
cut=76
definition "$mats/default.ini" 0 masks/mat.jpg 1
rect_mask mask.png $((cut - 6))
save_mask mask.png "$mats/masks/mat.jpg"
bevel_map $mb 3 mbevel.png
for mat in cream:"#efe6d2" navy:"#2d3e5c" sage:"#9fb29a"; do
  name=${mat%%:*}
  colour=${mat#*:}
  # the mat with a faint board texture
  convert -seed 13 -size ${W}x${H} xc:"$colour" \
    \( -size ${W}x${H} xc:gray50 +noise Gaussian -colorspace Gray -blur 0x1.5 -level 25%,75% \) \
    -compose SoftLight -composite mat.png
  # the white core of the bevelled cut: lighter on the top and left edges, which face the light
  convert -size ${W}x${H} xc:none \
    -fill "#fbf8f0" -draw "polygon $((cut - 6)),$((cut - 6)) $((W - cut + 5)),$((cut - 6)) $((W - cut)),$cut $cut,$cut" \
    -fill "#f4f0e6" -draw "polygon $((cut - 6)),$((cut - 6)) $cut,$cut $cut,$((H - cut)) $((cut - 6)),$((H - cut + 5))" \
    -fill "#dcd7cb" -draw "polygon $((cut - 6)),$((H - cut + 5)) $cut,$((H - cut)) $((W - cut)),$((H - cut)) $((W - cut + 5)),$((H - cut + 5))" \
    -fill "#e6e1d5" -draw "polygon $((W - cut + 5)),$((cut - 6)) $((W - cut + 5)),$((H - cut + 5)) $((W - cut)),$((H - cut)) $((W - cut)),$cut" \
    core.png
  # a shadow cast by the moulding on the mat
  convert -size ${W}x${H} xc:black -fill white -draw "rectangle $((mb + 4)),$((mb + 4)) $((W - mb - 1)),$((H - mb - 1))" \
    -blur 0x5 +level 45%,100% mshadow.png
  convert -size ${W}x${H} gradient:"#3b3b3b-#1a1a1a" mbevel.png -compose Overlay -composite moulding.png
  # the moulding goes over the mat only where the mask above is white
  convert mat.png mshadow.png -compose Multiply -composite core.png -compose Over -composite matc.png
  convert matc.png moulding.png \( -size ${W}x${H} xc:black -fill white \
    -draw "rectangle 0,0 $((W - 1)),$((H - 1))" -fill black \
    -draw "rectangle $mb,$mb $((W - mb - 1)),$((H - mb - 1))" \) -composite matmask.png
  cut_window matmask.png $cut "$name.png"
  save_png "$name.png" "$mats/$name.png"
done

echo "frames written to $(cd "$out" && pwd)"
