#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_host_calls: host sessions in the input's byte layout.

  python3 tests/fuzz/make_host_calls_seeds.py tests/fuzz/corpus/host_calls
"""
import struct
import sys
from pathlib import Path

START, STOP, ADVANCE, TAKE_LOG, SIZE, DRAW_BUFFER, DRAW_INTS, SURFACE_GONE, TOUCH, OPEN_AUDIO, READ_AUDIO, PAUSE, RESUME, \
    PRESS, MESSAGE = 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15
EDGES = [0, -1, 1, 8192, 8193, -2**31, 2**31 - 1]
ODD_SECONDS = ['nan', 'inf', '-inf', -1.0, -0.0, 'just over an hour', 1e300, -1e-300]
CONTROLS = ["playButton", "callOrCheckButton", "raiseButton", "foldButton", "closeResultButton", "missionButton",
            "missionCloseButton", "chipShopButton", "shopCloseButton", "Canvas/Lobby/playButton"]
METHODS = ["setCountry", "setGems", "gamePause", "gameResume", "hpNumSync", "setRewardedVideo", "setDoubleReward",
           "onRewardedVideoCompleted"]
ARGUMENTS = ["US", "JP", "20", "-1", "180", "41", ""]
TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP, TOUCH_CANCEL = range(4)


def i32(v):
    return struct.pack('<i', v)


def side(v):
    if v in EDGES and not 1 <= v <= 200:
        return bytes([0, EDGES.index(v)])
    if 1 <= v <= 200:
        return bytes([2, v - 1])
    return bytes([1]) + i32(v)


def fraction(v, lo, hi):
    return struct.pack('<H', round(min(max((v - lo) / (hi - lo), 0.0), 1.0) * 65535))


def seconds(v):
    if v in ODD_SECONDS:
        return bytes([0, ODD_SECONDS.index(v)])
    return bytes([1]) + fraction(v, 0.0, 0.5)


def coordinate(v, extent):
    return bytes([1]) + fraction(v, -8.0, max(extent, 1) + 8.0)


def text(v, known):
    if v in known:
        return bytes([1, known.index(v)])
    return bytes([0, len(v)]) + v.encode()


class Session:
    def __init__(self):
        self.out = bytearray()
        self.width = self.height = 0

    def call(self, op, *parts):
        self.out.append(op)
        for p in parts:
            self.out += p
        return self

    def start(self, seed=1): return self.call(START, bytes([seed]))
    def stop(self): return self.call(STOP)
    def advance(self, s): return self.call(ADVANCE, seconds(s))
    def take_log(self): return self.call(TAKE_LOG)

    def size(self, w, h):
        if 1 <= w <= 8192 and 1 <= h <= 8192:
            self.width, self.height = w, h
        return self.call(SIZE, side(w), side(h))

    def draw_buffer(self, w, h, extra_stride=0, extra_bytes=0):
        if 1 <= w <= 8192 and 1 <= h <= 8192:
            self.width, self.height = w, h
        return self.call(DRAW_BUFFER, side(w), side(h), bytes([2, extra_stride]), bytes([extra_bytes + 5]))

    def draw_short_rows(self, w, h, short_by=1):
        return self.call(DRAW_BUFFER, side(w), side(h), bytes([1, short_by - 1]), bytes([5]))

    def draw_ints(self, w, h):
        self.width, self.height = w, h
        return self.call(DRAW_INTS, side(w), side(h))

    def surface_gone(self): return self.call(SURFACE_GONE)

    def touch(self, action, pointer, x, y):
        a = bytes([1, action]) if 0 <= action <= 3 else bytes([0]) + i32(action)
        p = bytes([1, pointer]) if 0 <= pointer <= 2 else bytes([0]) + i32(pointer)
        return self.call(TOUCH, a, p, coordinate(x, self.width), coordinate(y, self.height))

    def open_audio(self, rate): return self.call(OPEN_AUDIO, bytes([1]) + i32(rate))
    def read_audio(self, frames): return self.call(READ_AUDIO, struct.pack('<I', frames))
    def pause(self): return self.call(PAUSE)
    def resume(self): return self.call(RESUME)
    def press(self, name): return self.call(PRESS, text(name, CONTROLS))
    def message(self, method, argument): return self.call(MESSAGE, text(method, METHODS), text(argument, ARGUMENTS))


def seeds():
    s = Session().start().message("setCountry", "US").advance(0.5).size(36, 64).draw_buffer(36, 64, 4, 3)
    s.touch(TOUCH_DOWN, 0, 18, 40).touch(TOUCH_MOVE, 0, 19, 41).touch(TOUCH_UP, 0, 19, 41).advance(0.5)
    yield "lobby_frames_and_a_tap", s.draw_ints(36, 64)

    s = Session().start().open_audio(44100).message("setCountry", "JP").advance(0.3).press("playButton")
    s.advance(0.5).read_audio(512).pause().read_audio(1024).advance(0.2).resume().advance(0.2).read_audio(300)
    yield "sound_paused_and_resumed", s.stop().take_log().read_audio(64)

    s = Session().size(10, 10).touch(TOUCH_DOWN, 0, 1, 1).start(2).size(0, 5).touch(TOUCH_DOWN, 0, 1, 1)
    s.size(8193, 4).size(-1, -2**31).draw_buffer(2**31 - 1, 3).draw_short_rows(20, 30).size(20, 30)
    yield "refused_sizes_and_rows", s.advance('nan').advance(-1.0).advance('just over an hour').advance(0.1)

    s = Session().start().size(90, 160).advance(0.2).touch(TOUCH_DOWN, 1, 45, 80).touch(TOUCH_DOWN, 2, 10, 10)
    s.touch(TOUCH_MOVE, 2, 11, 11).touch(TOUCH_UP, 2, 10, 10).touch(TOUCH_MOVE, 1, 200, -5)
    s.touch(TOUCH_CANCEL, 0, 0, 0).touch(TOUCH_DOWN, 0, 45, 80).touch(7, 0, 1, 1).touch(TOUCH_UP, -3, 45, 80)
    yield "fingers_and_odd_touches", s.advance(0.1)

    s = Session().start().size(36, 64).surface_gone().touch(TOUCH_DOWN, 0, 5, 5).draw_buffer(1, 1).draw_ints(3, 2)
    s.surface_gone().stop().message("setGems", "20").start(3).advance(0.1).draw_buffer(64, 36, 0, 16).stop()
    yield "surface_lost_and_game_restarted", s.start().stop().stop()


if __name__ == '__main__':
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, session in seeds():
        (folder / f"{name}.bin").write_bytes(bytes(session.out))
