#!/usr/bin/env python3
"""Writes audio/AlarmSound.wav: a short two-tone chime, 8 kHz mono 16-bit.
Run by hand when the sound changes; the build copies the result beside the
program."""
import math
import os
import struct
import wave

RATE = 8000
frames = bytearray()
for freq, ms in ((880, 220), (660, 320)):
    n = RATE * ms // 1000
    for i in range(n):
        envelope = min(1.0, i / 80) * (1 - i / n)
        frames += struct.pack('<h', int(12000 * envelope * math.sin(2 * math.pi * freq * i / RATE)))
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'audio', 'AlarmSound.wav')
with wave.open(out, 'wb') as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(bytes(frames))
