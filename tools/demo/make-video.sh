#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A short AVI for the demo's video link, made with GStreamer's test
# sources: three seconds of moving bars at 25 frames a second (MJPEG,
# 320x240) with a tone.
#   make-video.sh OUT.avi
set -euo pipefail
out=$1
mkdir -p "$(dirname "$out")"
gst-launch-1.0 -q \
  videotestsrc num-buffers=75 pattern=smpte horizontal-speed=4 \
    ! video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! avimux name=mux \
    ! filesink location="$out" \
  audiotestsrc num-buffers=75 samplesperbuffer=882 freq=523 volume=0.3 \
    ! audio/x-raw,rate=22050,channels=1,format=S16LE ! audioconvert ! mux.
