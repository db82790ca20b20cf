#!/usr/bin/python3
"""Loads the browser build's page in headless Chromium and checks that it runs.

Serves the page folder on 127.0.0.1, opens it in Debian's chromium (software GL) and drives it
over the DevTools protocol: the page must log no console error nor throw, make a WebGL2
context and draw frames; a screenshot of the page must hold many colours; on a touch screen
the on-screen controls must be on. Loaded again with the steering wheel, two fingers (one on
the throttle pedal, one turning the wheel) must give the car full throttle, drive it and turn its
wheels, its speed and steer angle read back from the page; turned to portrait with another pixel ratio, the game must draw at the
page's new size with its pedal and wheel still on screen, and after a finger was lifted the
sound must run with sources playing. Loaded with tilt steering, the emulated device's
accelerometer tilted right and left must turn the steer angle with it; the count of the game's
starts it keeps in its storage folder must have grown by one with each reload. Prints the time from navigation to
the first drawn frame and the frames a second, and exits 1 on a failure.

    tools/web/page_check.py PAGE_DIR [--screenshot FILE.png] [--size WxH] [--seconds N]
"""

import argparse
import base64
import json
import math
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import websocket  # python3-websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def png_colours(data):
    """The number of distinct RGB colours of an 8-bit RGB or RGBA PNG (no interlacing)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("the screenshot is no PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"unexpected PNG format (depth {depth}, colour type {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    colours = set()
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        for x in range(0, stride, channels):
            colours.add(bytes(line[x:x + 3]))
        previous = line
    return len(colours)


class DevTools:
    def __init__(self, port, deadline):
        self.next_id = 0
        self.events = []
        url = None
        while url is None:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json") as reply:
                    pages = [t for t in json.load(reply) if t.get("type") == "page"]
                    url = pages[0]["webSocketDebuggerUrl"] if pages else None
            except OSError:
                pass
            if url is None:
                if time.time() > deadline:
                    raise TimeoutError("chromium's DevTools port did not answer")
                time.sleep(0.1)
        self.ws = websocket.create_connection(url, timeout=30)

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")


def console_problems(events):
    """The page's console errors and uncaught exceptions, as text lines."""
    problems = []
    for e in events:
        method, params = e.get("method"), e.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            problems.append("console error: " + " ".join(str(a.get("value", a.get("description", "")))
                                                         for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            problems.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            entry = params["entry"]
            problems.append("browser error: " + entry.get("text", "") + (" (" + entry["url"] + ")" if entry.get("url") else ""))
    return problems


def wait_first_frame(tools, timeout):
    """Milliseconds from navigation to the first drawn frame, None if none came in time."""
    deadline = time.time() + timeout
    first = None
    while first is None and time.time() < deadline and not console_problems(tools.events):
        first = tools.evaluate("window.kavoPage ? window.kavoPage.firstFrameMs : null")
        time.sleep(0.05)
    return first


def page_state(tools, name):
    return tools.evaluate(f"(window.kavoPage && kavoPage.state) ? kavoPage.state['{name}'] : null")


def wait_state(tools, name, timeout=3.0):
    """A value the game shows on the page, waiting a little for its first frames to show it."""
    value, deadline = None, time.time() + timeout
    while value is None and time.time() < deadline:
        value = page_state(tools, name)
        if value is None:
            time.sleep(0.1)
    return value


def control_point(tools, name, width, height):
    """The centre of an on-screen control in CSS pixels, None while it is hidden or off screen."""
    x, y = page_state(tools, name + "X"), page_state(tools, name + "Y")
    if x is None or y is None or not (0.0 <= x <= 1.0 and 0.0 <= y <= 1.0):
        return None
    return {"x": x * width, "y": y * height}


def touch(tools, kind, points):
    tools.call("Input.dispatchTouchEvent", type=kind,
               touchPoints=[dict(p, id=i, radiusX=4, radiusY=4, force=1) for i, p in points])


def drive_with_fingers(tools, width, height):
    """Presses the pedal with one finger and turns the wheel with another; returns the failures
    and the speed (km/h) and steer angle (degrees) read back meanwhile."""
    pedal, wheel = control_point(tools, "pedal", width, height), control_point(tools, "wheel", width, height)
    if pedal is None or wheel is None:
        return [f"the throttle pedal ({pedal}) or the steering wheel ({wheel}) is not on screen"], None, None
    radius = 0.09 * min(width, height)
    # The car drives a circle, and where the page runs slowly a tight one can end against the
    # highway's guard rail: the fastest speed it reaches from the pedal's press on counts.
    fastest = None

    def sample():
        nonlocal fastest
        now = page_state(tools, "speed")
        if now is not None and (fastest is None or now > fastest):
            fastest = now

    fingers = [(1, pedal)]
    touch(tools, "touchStart", fingers)
    for _ in range(5):
        time.sleep(0.1)
        sample()
    grip = {"x": wheel["x"], "y": wheel["y"] - radius}
    touch(tools, "touchStart", fingers + [(2, grip)])
    # A quarter turn clockwise, in small steps as a finger moves.
    for step in range(1, 11):
        angle = step / 10 * 1.5708
        point = {"x": wheel["x"] + radius * math.sin(angle), "y": wheel["y"] - radius * math.cos(angle)}
        touch(tools, "touchMove", fingers + [(2, point)])
        time.sleep(0.03)
        sample()
    deadline = time.time() + 2.5
    while time.time() < deadline:
        time.sleep(0.1)
        sample()
    speed, steer = fastest, page_state(tools, "steerAngle")
    # What the car made of the pedal, for the failure's message.
    held = {n: page_state(tools, n) for n in ("mobileThrottle", "throttleP", "throttle", "fuel", "engineRunning",
                                             "engineRPM", "clutch", "gear", "shifting", "brake", "handbrake",
                                             "wheelRPM", "sleeping", "simTime", "x", "z")}
    touch(tools, "touchEnd", [])
    failures = []
    if held["throttleP"] is None or held["throttleP"] < 0.99 or held["throttle"] is None or held["throttle"] < 0.99:
        failures.append(f"with a finger on the pedal the car's throttle is not full ({held})")
    if speed is None or speed < 3.0:
        failures.append(f"with a finger on the pedal the car goes at most {speed} km/h, not 3 or more ({held})")
    if steer is None or abs(steer) < 1.0:
        failures.append(f"with a finger turning the wheel the steer angle is {steer} degrees, not 1 or more")
    return failures, speed, steer


def steer_with_tilt(tools, width, height):
    """Taps the page (Chromium, like Safari, lets a page read motion once a gesture asked for
    it), then tilts the emulated device right and left through the browser's accelerometer;
    returns the failures and the steer angles (degrees) read back meanwhile."""
    for kind in ("mousePressed", "mouseReleased"):
        tools.call("Input.dispatchMouseEvent", type=kind, x=width / 2, y=height * 0.3, button="left", clickCount=1)
    for sensor in ("accelerometer", "linear-acceleration", "gyroscope"):
        tools.call("Emulation.setSensorOverrideEnabled", enabled=True, type=sensor)
    tools.call("Emulation.setSensorOverrideReadings", type="linear-acceleration",
               reading={"xyz": {"x": 0, "y": 0, "z": 0}})
    tools.call("Emulation.setSensorOverrideReadings", type="gyroscope", reading={"xyz": {"x": 0, "y": 0, "z": 0}})
    angles, failures = {}, []
    # Held in landscape, leaning a third of the way to one side: the right edge down reads
    # negative x (the reading points away from the earth).
    for side, x in (("right", -3.3), ("left", 3.3)):
        tools.call("Emulation.setSensorOverrideReadings", type="accelerometer",
                   reading={"xyz": {"x": x, "y": 0.0, "z": 9.2}})
        steer, deadline = None, time.time() + 4
        while time.time() < deadline:
            time.sleep(0.2)
            steer = page_state(tools, "steerAngle")
            if steer is not None and (steer > 1.0 if side == "right" else steer < -1.0):
                break
        angles[side] = steer
        if steer is None or not (steer > 1.0 if side == "right" else steer < -1.0):
            failures.append(f"tilted to the {side}, the steer angle is {steer} degrees")
    return failures, angles


def run(args):
    width, height = (int(v) for v in args.size.split("x"))
    http_port, devtools_port = free_port(), free_port()
    profile = tempfile.mkdtemp(prefix="kavo-chromium-")
    quiet = subprocess.DEVNULL
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                               args.page_dir, str(http_port)], stdout=quiet, stderr=quiet)
    browser = subprocess.Popen(["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                                "--enable-unsafe-swiftshader", f"--remote-debugging-port={devtools_port}",
                                "--remote-allow-origins=*", f"--user-data-dir={profile}",
                                f"--window-size={width},{height}", "about:blank"], stdout=quiet, stderr=quiet)
    try:
        tools = DevTools(devtools_port, time.time() + 20)
        for domain in ("Runtime", "Page", "Log"):
            tools.call(domain + ".enable")
        tools.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                   mobile=False)
        page = f"http://127.0.0.1:{http_port}/kavodrive.html"
        tools.call("Page.navigate", url=page)
        first = wait_first_frame(tools, args.timeout)
        failures = console_problems(tools.events)
        if first is None:
            failures.append(f"no frame was drawn within {args.timeout} s")
            return report(failures, {})
        failures = []  # the console's problems are gathered once, at the end
        starts_first = wait_state(tools, "starts")
        frames_before = tools.evaluate("kavoPage.frames")
        time.sleep(args.seconds)
        frames = tools.evaluate("kavoPage.frames") - frames_before
        context = tools.evaluate("typeof GLctx !== 'undefined' && GLctx ? GLctx.constructor.name : 'none'")
        shot = base64.b64decode(tools.call("Page.captureScreenshot", format="png")["data"])
        if args.screenshot:
            with open(args.screenshot, "wb") as out:
                out.write(shot)
        colours = png_colours(shot)
        if page_state(tools, "touchControls") != 0:
            failures.append("without a touch screen the on-screen controls are on")
        # A touch screen: the controls are on by themselves.
        tools.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        tools.call("Emulation.setEmitTouchEventsForMouse", enabled=True, configuration="mobile")
        tools.call("Page.navigate", url=page)
        if wait_first_frame(tools, args.timeout) is None:
            failures.append(f"reloaded on a touch screen, no frame was drawn within {args.timeout} s")
            return report(console_problems(tools.events) + failures, {})
        time.sleep(0.5)
        touch_controls = page_state(tools, "touchControls")
        if touch_controls != 1:
            failures.append(f"on a touch screen the on-screen controls are not on ({touch_controls})")
        # The steering wheel, driven by two fingers at once.
        tools.call("Page.navigate", url=page + "?arg=--controller&arg=wheel")
        if wait_first_frame(tools, args.timeout) is None:
            failures.append(f"loaded with the steering wheel, no frame was drawn within {args.timeout} s")
            return report(console_problems(tools.events) + failures, {})
        time.sleep(1.0)
        driven, speed, steer = drive_with_fingers(tools, width, height)
        failures += driven
        # The finger lifted resumed the page's sound, and the car's sources play.
        sound, sound_deadline = None, time.time() + 3
        while time.time() < sound_deadline and not (sound and sound["running"] and sound["playing"] > 0):
            time.sleep(0.1)
            sound = tools.evaluate("kavoPage.sound ? kavoPage.sound() : null")
        if not (sound and sound["running"] and sound["playing"] > 0):
            failures.append(f"after a finger was lifted the sound does not play ({sound})")
        # Turned to portrait, the drawing follows the page's new size and pixel ratio.
        tools.call("Emulation.setDeviceMetricsOverride", width=height, height=width, deviceScaleFactor=args.dpr,
                   mobile=False)
        buffer, wanted = None, [round(height * args.dpr), round(width * args.dpr)]
        turn_deadline = time.time() + 5
        while buffer != wanted and time.time() < turn_deadline:
            time.sleep(0.1)
            buffer = tools.evaluate("GLctx ? [GLctx.drawingBufferWidth, GLctx.drawingBufferHeight] : null")
        time.sleep(0.5)
        portrait = [control_point(tools, n, height, width) for n in ("pedal", "wheel")]
        if None in portrait:
            failures.append(f"turned to portrait, the pedal and wheel are not both on screen ({portrait})")
        if buffer != wanted:
            failures.append(f"turned to portrait, the game draws {buffer} pixels, not {wanted}")
        if context != "WebGL2RenderingContext":
            failures.append(f"the game's GL context is {context}, not WebGL2")
        if colours < args.min_colours:
            failures.append(f"the screenshot has {colours} colours, fewer than {args.min_colours}")
        # Tilt steering, from the browser's device motion.
        tools.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                   mobile=False)
        tools.call("Page.navigate", url=page + "?arg=--controller&arg=tilt")
        tilt = {}
        if wait_first_frame(tools, args.timeout) is None:
            failures.append(f"loaded with tilt steering, no frame was drawn within {args.timeout} s")
        else:
            tilted, tilt = steer_with_tilt(tools, width, height)
            failures += tilted
        # Each of the three loads since the first counted itself in the storage folder, which
        # the page keeps in IndexedDB across reloads.
        starts_last = wait_state(tools, "starts")
        if starts_first is None or starts_last != starts_first + 3:
            failures.append(f"the game's start count went from {starts_first} to {starts_last} over three "
                            "reloads: what it wrote did not survive them")
        failures = console_problems(tools.events) + failures
        return report(failures, {"first frame (ms after navigation)": round(first),
                                 "frames a second": round(frames / args.seconds, 1), "colours": colours,
                                 "context": context, "portrait drawing buffer": buffer,
                                 "two fingers: speed (km/h)": speed, "two fingers: steer angle (degrees)": steer,
                                 "portrait pedal and wheel (CSS px)": portrait, "sound": sound,
                                 "tilt: steer angle (degrees)": tilt,
                                 "starts counted in storage": [starts_first, starts_last]})
    finally:
        browser.terminate()
        server.terminate()
        browser.wait(10)
        server.wait(10)
        shutil.rmtree(profile, ignore_errors=True)


def report(failures, figures):
    for name, value in figures.items():
        print(f"page_check: {name}: {value}")
    for f in failures:
        print(f"page_check: FAILED: {f}")
    if not failures:
        print("page_check: the page loads, makes a WebGL2 context and draws, and two fingers drive")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page_dir", help="the folder holding kavodrive.html")
    parser.add_argument("--screenshot", help="also save the screenshot here (.png)")
    parser.add_argument("--size", default="1280x720", help="the page's size in CSS pixels, WxH")
    parser.add_argument("--dpr", type=float, default=2.0, help="the device pixel ratio once turned to portrait")
    parser.add_argument("--seconds", type=float, default=3.0, help="how long to count frames (s)")
    parser.add_argument("--timeout", type=float, default=30.0, help="the longest wait for the first frame (s)")
    parser.add_argument("--min-colours", type=int, default=64, help="fewest colours a drawn frame has")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.page_dir, "kavodrive.html")):
        parser.error(f"'{args.page_dir}' holds no kavodrive.html (build it with tools/web.sh --build-only)")
    try:
        w, h = (int(v) for v in args.size.split("x"))
        if not (16 <= w <= 8192 and 16 <= h <= 8192):
            raise ValueError
    except ValueError:
        parser.error(f"--size must be WxH, each from 16 to 8192, not '{args.size}'")
    if not 0.1 <= args.seconds <= 600 or not 1 <= args.timeout <= 600 or not 0.5 <= args.dpr <= 4:
        parser.error("--seconds must be 0.1 to 600, --timeout 1 to 600 and --dpr 0.5 to 4")
    if shutil.which("chromium") is None:
        parser.error("no chromium on the path (tools/web_packages.sh installs it)")
    sys.exit(run(args))


if __name__ == "__main__":
    main()
