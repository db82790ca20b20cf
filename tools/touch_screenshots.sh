#!/usr/bin/env bash
# Pictures of the driving canvas in every on-screen controller mode, landscape and portrait,
# with and without the telemetry window, each taken during a short drive in which one finger
# holds the throttle pedal and another holds the steering control turned (the wheel a
# sixth of a turn, the joystick pushed right, the right-hand button pressed).
#
#   tools/touch_screenshots.sh OUT_FOLDER [KAVODRIVE]
#
# Writes OUT_FOLDER/<mode>_<W>x<H>[_telemetry].png and the scenario of each beside it.
set -euo pipefail
out=${1:?usage: touch_screenshots.sh OUT_FOLDER [KAVODRIVE]}
exe=${2:-build/src/app/kavodrive}
mkdir -p "$out"

# The steering finger for a mode on a screen H pixels tall. The controls sit at the
# reference size there (scale 1 at 1280x720 and 720x1280): the wheel and the joystick
# centred 180 pixels in from the bottom left corner, the right-hand button at (255, 120).
steering() {
    local mode=$1 h=$2
    case $mode in
        wheel)
            echo ", {\"t\": 1.0, \"id\": 2, \"down\": [180, $((h - 280))]}"
            local t=1.05
            for p in "206 277" "230 267" "251 251" "267 230"; do
                set -- $p
                echo ", {\"t\": $t, \"id\": 2, \"move\": [$1, $((h - $2))]}"
                t=$(echo "$t + 0.05" | bc)
            done ;;
        joystick)
            echo ", {\"t\": 1.0, \"id\": 2, \"down\": [180, $((h - 180))]}"
            echo ", {\"t\": 1.1, \"id\": 2, \"move\": [240, $((h - 190))]}" ;;
        buttons) echo ", {\"t\": 1.0, \"id\": 2, \"down\": [255, $((h - 120))]}" ;;
        tilt) ;;  # steered by the accelerometer, which a desktop has not
    esac
}

for mode in buttons tilt wheel joystick; do
    for size in 1280x720 720x1280; do
        w=${size%x*} h=${size#*x}
        scenario="$out/${mode}_${size}.json"
        {
            echo "{\"scene\": \"proving_ground\", \"spawn\": \"start\", \"seconds\": 2.5, \"screen\": [$w, $h],"
            echo " \"touches\": [{\"t\": 0.3, \"id\": 1, \"down\": [$((w - 85)), $((h - 140))]}"
            steering "$mode" "$h"
            echo "]}"
        } > "$scenario"
        "$exe" --scenario "$scenario" --controller "$mode" --screenshot "$out/${mode}_${size}.png" | tail -n 1
        "$exe" --scenario "$scenario" --controller "$mode" --telemetry-window \
            --screenshot "$out/${mode}_${size}_telemetry.png" | tail -n 1
    done
done
