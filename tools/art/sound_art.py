#!/usr/bin/env python3
"""Synthesises the prison maps' sounds: the ambient beds of the sound objects (looping), the
pick-up, weapon, door, hurt and end-of-round clips and the potions. 22050 Hz mono 16-bit;
deterministic (seeded noise). Run from the repository root: python3 tools/art/sound_art.py
--check only reports clips the scenes and templates name that have no file (exit 1 if any)."""
import json
import math
import random
import struct
import sys
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
AUDIO_DIR = ROOT / "assets" / "audio"
RATE = 22050
TAU = 2 * math.pi

# Component fields whose string (or list of strings) values are clip names.
CLIP_FIELDS = {"takeInAudio", "reloadSound", "doorSound", "BeAttackedAudio", "RobberCopDieVoice", "Attack",
               "bowAttack", "m_WinAudio", "m_LoseAudio", "m_BoatSailAudio", "m_JailOnfireAudio", "potionClips",
               "mSoundEffects", "coinsIn", "coinsOut"}


def named_clips():
    """Every clip an AudioSource or a sound field of the scenes and templates names."""
    found = set()

    def walk(node, key=None):
        if isinstance(node, dict):
            if node.get("type") == "AudioSource" and isinstance(node.get("clip"), str):
                found.add(node["clip"])
            for k, v in node.items():
                walk(v, k)
        elif isinstance(node, list):
            for v in node:
                walk(v, key)
        elif isinstance(node, str) and key in CLIP_FIELDS and node:
            found.add(node)

    for folder in ("scenes", "templates"):
        for path in sorted((ROOT / "assets" / folder).glob("*.json")):
            walk(json.loads(path.read_text()))
    return found


def n_of(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * n_of(seconds)


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y, s = [], 0.0
    for v in x:
        s += a * (v - s)
        y.append(s)
    return y


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def mix_at(dst, src, start, gain=1.0):
    i0 = n_of(start)
    for i, v in enumerate(src):
        if 0 <= i0 + i < len(dst):
            dst[i0 + i] += v * gain


def seamless(x, fade_seconds):
    """Folds the tail past the loop length into the head with an equal-power crossfade, so the
    last sample runs on into the first."""
    f = n_of(fade_seconds)
    n = len(x) - f
    out = x[:n]
    for i in range(f):
        w = i / f
        out[i] = x[i] * math.sin(w * math.pi / 2) + x[n + i] * math.cos(w * math.pi / 2)
    return out


def normalise(x, peak):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def edges(x, seconds=0.005):
    # A few milliseconds of fade keep one-shots from clicking at their ends.
    f = min(n_of(seconds), len(x) // 2)
    for i in range(f):
        x[i] *= i / f
        x[-1 - i] *= i / f
    return x


def write(name, x):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in x)
    with wave.open(str(AUDIO_DIR / (name + ".wav")), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def tone(freq, seconds, decay=0.0, partials=((1.0, 1.0),), sweep=0.0, vibrato=(0.0, 0.0)):
    """A sine stack; `sweep` is a pitch glide in octaves over the clip, `vibrato` (rate Hz, depth)."""
    out, phase = [], 0.0
    n = n_of(seconds)
    for i in range(n):
        t = i / RATE
        f = freq * 2 ** (sweep * t / seconds) * (1 + vibrato[1] * math.sin(TAU * vibrato[0] * t))
        phase += TAU * f / RATE
        v = sum(a * math.sin(phase * m) for m, a in partials)
        out.append(v * math.exp(-t * decay))
    return out


def envelope(x, attack, release):
    n = len(x)
    a, r = max(1, n_of(attack)), max(1, n_of(release))
    return [v * min(1.0, i / a, (n - i) / r) for i, v in enumerate(x)]


def bell(freq, seconds, decay=3.0):
    return tone(freq, seconds, decay, partials=((1.0, 1.0), (2.0, 0.5), (2.76, 0.35), (5.4, 0.15), (8.9, 0.06)))


# --- ambient beds: quiet, whole numbers of cycles or crossfaded noise, so they loop cleanly ---

def squeak(freq, seconds, rng):
    s = tone(freq, seconds, sweep=rng.uniform(0.2, 0.5), vibrato=(rng.uniform(25, 40), 0.03),
             partials=((1.0, 1.0), (2.0, 0.15)))
    return envelope(s, 0.01, seconds * 0.6)


def scurry(rng, seconds):
    out = silence(seconds)
    t = 0.0
    while t < seconds - 0.03:
        tick = envelope(highpass(noise(rng, n_of(0.012)), 2500), 0.001, 0.01)
        mix_at(out, tick, t, rng.uniform(0.3, 0.7))
        t += rng.uniform(0.03, 0.07)
    return out


def mice(seed, pattern):
    rng = random.Random(seed)
    out = silence(2.4)
    for start, freq, length in pattern:
        mix_at(out, squeak(freq, length, rng), start)
    return out, rng


def laoshu1():
    out, _ = mice(11, [(0.2, 3400, 0.09), (0.36, 3700, 0.07), (0.5, 3300, 0.11), (1.5, 3900, 0.06)])
    return normalise(out, 0.18)


def laoshu2():
    out, rng = mice(12, [(1.2, 3600, 0.08), (1.34, 4100, 0.06)])
    mix_at(out, scurry(rng, 0.8), 0.15, 0.6)
    mix_at(out, scurry(rng, 0.4), 1.7, 0.4)
    return normalise(out, 0.18)


def feng():
    rng = random.Random(21)
    seconds, fade = 3.0, 0.5
    base = lowpass(lowpass(noise(rng, n_of(seconds + fade)), 500), 900)
    # Gusts: a slow swell whose rate fits the loop a whole number of times.
    out = [v * (0.6 + 0.4 * math.sin(TAU * i / RATE / seconds)) for i, v in enumerate(base)]
    return normalise(seamless(out, fade), 0.22)


def tushuguan():
    rng = random.Random(31)
    seconds, fade = 3.0, 0.5
    hush = lowpass(highpass(noise(rng, n_of(seconds + fade)), 200), 1800)
    hum = [0.15 * math.sin(TAU * 100 * i / RATE) for i in range(len(hush))]
    return normalise(seamless([a + b for a, b in zip(hush, hum)], fade), 0.1)


def drop(freq, rng):
    return envelope(tone(freq, 0.09, decay=45, sweep=1.0), 0.001, 0.02)


def yushi():
    rng = random.Random(41)
    out = silence(2.5)
    for start, freq in ((0.1, 900), (1.05, 1100), (1.8, 820)):
        d = drop(freq, rng)
        mix_at(out, d, start)
        # A small tiled room: a few fading echoes.
        for k in range(1, 4):
            mix_at(out, d, start + 0.045 * k, 0.35 ** k)
    room = lowpass(noise(rng, len(out)), 300)
    out = [a + 0.03 * b for a, b in zip(out, room)]
    return normalise(edges(out, 0.05), 0.2)


def hum(seconds, harmonics, flutter, seed, noise_gain):
    rng = random.Random(seed)
    n = n_of(seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(TAU * f * t) for f, a in harmonics)
        out.append(v * (1 + flutter * math.sin(TAU * t / seconds)))
    air = lowpass(noise(rng, n + n_of(0.4)), 400)
    air = seamless(air, 0.4)
    return [a + noise_gain * b for a, b in zip(out, air)]


def zoulang1():
    # Mains hum of the corridor lights; 3 s holds whole cycles of each harmonic.
    return normalise(hum(3.0, ((60, 1.0), (120, 0.5), (180, 0.25), (240, 0.1)), 0.1, 51, 1.5), 0.12)


def zoulang2():
    out = hum(3.0, ((50, 0.6), (100, 0.3), (150, 0.1)), 0.3, 52, 3.0)
    # A far-off knock that dies away before the loop turns round.
    rng = random.Random(53)
    knock = envelope(lowpass(noise(rng, n_of(0.15)), 250), 0.002, 0.13)
    mix_at(out, knock, 1.2, 3.0)
    mix_at(out, knock, 1.2 + 0.18, 1.2)
    return normalise(out, 0.13)


def migong():
    # A low drone with a slowly beating fifth: 55, 55.333 and 82.667 Hz all fit 3 s whole.
    seconds = 3.0
    out = []
    for i in range(n_of(seconds)):
        t = i / RATE
        v = (math.sin(TAU * 55 * t) + 0.6 * math.sin(TAU * (55 + 1 / 3) * t) + 0.4 * math.sin(TAU * (248 / 3) * t)
             + 0.15 * math.sin(TAU * 165 * t) * (0.5 + 0.5 * math.sin(TAU * t / seconds)))
        out.append(v)
    return normalise(out, 0.14)


def hall_christmas():
    rng = random.Random(61)
    seconds = 4.0
    out = silence(seconds + 1.0)
    # A short bell tune in G major; it rings out before the loop starts over.
    tune = [(0.0, 784), (0.25, 784), (0.5, 784), (1.0, 784), (1.25, 784), (1.5, 784),
            (2.0, 784), (2.25, 988), (2.5, 659), (2.75, 740), (3.0, 784)]
    for start, freq in tune:
        mix_at(out, bell(freq, 1.2, decay=3.5), start, 0.5)
    # Sleigh bells on the beat.
    for k in range(16):
        jingle = envelope(highpass(noise(rng, n_of(0.06)), 5000), 0.002, 0.05)
        mix_at(out, jingle, k * 0.25, 0.25 if k % 2 else 0.4)
    return normalise(seamless(out, 1.0), 0.22)


# --- one-shots ---

def click(rng, seconds=0.01, cutoff=3000):
    return envelope(highpass(noise(rng, n_of(seconds)), cutoff), 0.0005, seconds * 0.9)


def takein():
    rng = random.Random(71)
    out = silence(0.22)
    mix_at(out, click(rng), 0.0, 0.8)
    mix_at(out, envelope(tone(1200, 0.08, decay=30, sweep=0.5), 0.002, 0.04), 0.04, 0.5)
    mix_at(out, click(rng, 0.008, 4000), 0.12, 0.6)
    return normalise(edges(out), 0.45)


def reload():
    rng = random.Random(72)
    out = silence(0.5)
    for start, cut in ((0.0, 1500), (0.22, 2500), (0.3, 3500)):
        mix_at(out, click(rng, 0.03, cut), start)
        mix_at(out, envelope(tone(320, 0.05, decay=60), 0.001, 0.03), start, 0.4)
    return normalise(edges(out), 0.5)


def door():
    rng = random.Random(73)
    out = silence(0.9)
    creak = []
    phase = 0.0
    for i in range(n_of(0.55)):
        t = i / RATE
        phase += TAU * (180 + 40 * math.sin(TAU * 3 * t) + 60 * t) / RATE
        creak.append(((phase / TAU) % 1.0 - 0.5) * (0.5 + 0.5 * math.sin(TAU * 23 * t)))
    mix_at(out, envelope(lowpass(creak, 1500), 0.05, 0.2), 0.0, 0.5)
    thud = envelope(lowpass(noise(rng, n_of(0.25)), 200), 0.002, 0.22)
    mix_at(out, thud, 0.55, 2.5)
    mix_at(out, envelope(tone(70, 0.25, decay=14), 0.002, 0.1), 0.55, 0.6)
    return normalise(edges(out), 0.55)


def swing():
    rng = random.Random(74)
    n = n_of(0.35)
    out = []
    lp = 0.0
    for i, v in enumerate(noise(rng, n)):
        u = i / n
        cut = 400 + 2500 * math.sin(math.pi * u)
        lp += (1.0 - math.exp(-TAU * cut / RATE)) * (v - lp)
        out.append(lp * math.sin(math.pi * u) ** 2)
    return normalise(edges(out), 0.45)


def bow():
    # A plucked string (a short delay line, averaged) for the bow's twang.
    rng = random.Random(75)
    period = int(RATE / 150)
    line = noise(rng, period)
    out = []
    for i in range(n_of(0.5)):
        v = line[i % period]
        line[i % period] = 0.996 * 0.5 * (v + line[(i + 1) % period])
        out.append(v)
    mix_at(out, click(rng, 0.01, 2000), 0.0, 0.5)
    return normalise(edges(out), 0.5)


def hurt():
    rng = random.Random(76)
    body = tone(210, 0.3, decay=6, sweep=-0.6, partials=((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15)))
    breath = lowpass(noise(rng, len(body)), 1200)
    out = envelope([a + 0.3 * b for a, b in zip(body, breath)], 0.01, 0.15)
    return normalise(edges(out), 0.5)


def die():
    rng = random.Random(77)
    body = tone(260, 0.9, decay=2.5, sweep=-1.5, partials=((1, 1.0), (2, 0.4), (3, 0.2)), vibrato=(6, 0.02))
    breath = lowpass(noise(rng, len(body)), 900)
    out = envelope([a + 0.2 * b for a, b in zip(body, breath)], 0.02, 0.4)
    return normalise(edges(out), 0.5)


def arpeggio(notes, step, seconds, decay=3.0):
    out = silence(seconds)
    for k, f in enumerate(notes):
        mix_at(out, tone(f, seconds - k * step, decay, partials=((1, 1.0), (2, 0.3), (3, 0.1))), k * step, 0.5)
    return out


def win():
    out = arpeggio([523, 659, 784, 1047], 0.12, 1.5)
    mix_at(out, bell(1047, 1.0, decay=3), 0.48, 0.4)
    return normalise(edges(out, 0.05), 0.5)


def lose():
    return normalise(edges(arpeggio([440, 392, 349, 277], 0.22, 1.6, decay=2.2), 0.05), 0.45)


def boat_sail():
    rng = random.Random(78)
    seconds = 2.2
    water = lowpass(noise(rng, n_of(seconds)), 700)
    out = [v * (0.5 + 0.5 * math.sin(TAU * 0.9 * i / RATE)) for i, v in enumerate(water)]
    horn = envelope(tone(110, 1.2, partials=((1, 1.0), (2, 0.6), (3, 0.3), (4, 0.15))), 0.15, 0.4)
    mix_at(out, horn, 0.3, 0.25)
    return normalise(edges(out, 0.1), 0.4)


def jail_on_fire():
    rng = random.Random(79)
    seconds = 2.0
    out = [0.4 * v for v in lowpass(noise(rng, n_of(seconds)), 350)]
    t = 0.0
    while t < seconds - 0.02:
        mix_at(out, click(rng, rng.uniform(0.003, 0.012), 1500), t, rng.uniform(0.2, 0.8))
        t += rng.uniform(0.02, 0.12)
    # A distant two-tone alarm under the blaze.
    for k in range(4):
        mix_at(out, envelope(tone(660 if k % 2 == 0 else 550, 0.25), 0.02, 0.05), 0.1 + 0.45 * k, 0.12)
    return normalise(edges(out, 0.1), 0.45)


def potion_open():
    rng = random.Random(80)
    out = silence(0.5)
    mix_at(out, envelope(tone(500, 0.05, decay=50, sweep=1.0), 0.001, 0.03), 0.0)
    fizz = envelope(highpass(noise(rng, n_of(0.4)), 4000), 0.02, 0.3)
    mix_at(out, fizz, 0.04, 0.25)
    return normalise(edges(out), 0.45)


def potion_refuse():
    out = silence(0.4)
    for k, f in enumerate((330, 247)):
        mix_at(out, envelope(tone(f, 0.15, partials=((1, 1.0), (3, 0.3), (5, 0.15))), 0.005, 0.04), 0.17 * k)
    return normalise(edges(out), 0.4)


def potion_use():
    rng = random.Random(81)
    out = silence(0.7)
    t = 0.0
    for k in range(7):
        mix_at(out, envelope(tone(rng.uniform(500, 700) * (1 + 0.12 * k), 0.06, decay=25, sweep=0.8),
                             0.002, 0.03), t, 0.6)
        t += rng.uniform(0.06, 0.09)
    mix_at(out, bell(1568, 0.3, decay=8), 0.5, 0.3)
    return normalise(edges(out), 0.45)


def footstep():
    rng = random.Random(82)
    out = envelope(lowpass(noise(rng, n_of(0.16)), 350), 0.003, 0.14)
    mix_at(out, click(rng, 0.006, 1800), 0.0, 0.1)
    return normalise(edges(out), 0.35)


CLIPS = {
    "laoshu1": laoshu1, "laoshu2": laoshu2, "feng": feng, "tushuguan": tushuguan, "yushi": yushi,
    "zoulang1": zoulang1, "zoulang2": zoulang2, "migong": migong, "HallChritsmas": hall_christmas,
    "footstep": footstep, "takein": takein, "reload": reload, "DoorSound": door, "swing": swing, "bow": bow,
    "hurt": hurt, "die": die, "WinAudio": win, "LoseAudio": lose, "BoatSailAudio": boat_sail,
    "JailOnfireAudio": jail_on_fire, "PotionOpen": potion_open, "PotionRefuse": potion_refuse,
    "PotionUse": potion_use,
}


def missing():
    return sorted(c for c in named_clips() if not (AUDIO_DIR / (c + ".wav")).is_file())


if __name__ == "__main__":
    if "--check" in sys.argv:
        gone = missing()
        for name in gone:
            print("no file for clip:", name)
        sys.exit(1 if gone else 0)
    for name, make in CLIPS.items():
        write(name, make())
    gone = missing()
    if gone:
        sys.exit("still no file for: " + ", ".join(gone))
