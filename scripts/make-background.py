#!/usr/bin/env python3
"""Writes the editor's background picture as a binary PPM (1440 x 1440) to stdout.

A night moor: a dark sky with a broad glow over the horizon, soft clouds and layered
hills. The editor draws it faintly under a dark vignette, so only its broad light and
dark areas matter. Deterministic: the same bytes on every run.
scripts/make-background.sh turns it into the JPEG that the build compiles in.
"""

import math
import random
import sys

SIZE = 1440


def value_noise(cells, seed):
    """Returns f(x, y) in 0..1: smoothly interpolated random values on a cells x cells grid."""
    rng = random.Random(seed)
    grid = [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def sample(x, y):
        gx = x * cells
        gy = y * cells
        ix = min(int(gx), cells - 1)
        iy = min(int(gy), cells - 1)
        fx = gx - ix
        fy = gy - iy
        fx = fx * fx * (3.0 - 2.0 * fx)
        fy = fy * fy * (3.0 - 2.0 * fy)
        top = grid[iy][ix] + (grid[iy][ix + 1] - grid[iy][ix]) * fx
        bottom = grid[iy + 1][ix] + (grid[iy + 1][ix + 1] - grid[iy + 1][ix]) * fx
        return top + (bottom - top) * fy

    return sample


def ridge(x, phases):
    """Height (0..1 of the picture, from the top) of one hill line at x in 0..1."""
    base, amplitude, waves = phases
    return base + amplitude * sum(a * math.sin(f * x * math.tau + p) for f, a, p in waves)


def glow(x, y, cx, cy, rx, ry):
    d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
    return math.exp(-d)


def main():
    octaves = [value_noise(4, 11), value_noise(9, 23), value_noise(19, 37)]
    hills = [
        (0.58, 0.035, [(1.0, 1.0, 0.3), (2.3, 0.6, 1.9), (5.1, 0.25, 0.7)]),
        (0.68, 0.045, [(0.8, 1.0, 2.2), (1.9, 0.5, 0.4), (4.4, 0.3, 2.8)]),
        (0.80, 0.050, [(0.6, 1.0, 4.0), (1.6, 0.7, 1.1), (3.7, 0.3, 0.2)]),
    ]
    hill_colours = [(34, 52, 58), (20, 30, 34), (9, 13, 15)]
    grain = random.Random(5)

    out = sys.stdout.buffer
    out.write(b"P6\n%d %d\n255\n" % (SIZE, SIZE))

    ridges = [[ridge(i / (SIZE - 1), h) for i in range(SIZE)] for h in hills]

    for j in range(SIZE):
        y = j / (SIZE - 1)
        row = bytearray(SIZE * 3)

        for i in range(SIZE):
            x = i / (SIZE - 1)

            # Sky: near-black at the top, lifting towards the horizon.
            lift = y ** 1.6
            r = 8 + 30 * lift
            g = 11 + 42 * lift
            b = 16 + 52 * lift

            clouds = (octaves[0](x, y * 1.8 % 1.0) * 0.6 + octaves[1](x, y) * 0.3 + octaves[2](x, y) * 0.1)
            clouds = max(0.0, clouds - 0.42) * 1.7

            horizon = glow(x, y, 0.5, 0.56, 0.55, 0.16)
            moon = glow(x, y, 0.76, 0.22, 0.09, 0.09)
            haze = glow(x, y, 0.24, 0.36, 0.3, 0.2)

            r += 150 * horizon + 70 * clouds * (0.4 + horizon) + 200 * moon + 40 * haze
            g += 185 * horizon + 85 * clouds * (0.4 + horizon) + 205 * moon + 60 * haze
            b += 160 * horizon + 95 * clouds * (0.4 + horizon) + 190 * moon + 70 * haze

            for k in range(len(hills) - 1, -1, -1):
                top = ridges[k][i]
                if y >= top:
                    depth = min(1.0, (y - top) * 6.0)
                    rim = math.exp(-(y - top) * 160.0) * (0.5 + horizon)
                    hr, hg, hb = hill_colours[k]
                    shade = 1.0 - 0.5 * depth
                    r = hr * shade + 120 * rim
                    g = hg * shade + 160 * rim
                    b = hb * shade + 140 * rim
                    break

            noise = (grain.random() - 0.5) * 6.0
            row[3 * i] = max(0, min(255, int(r + noise)))
            row[3 * i + 1] = max(0, min(255, int(g + noise)))
            row[3 * i + 2] = max(0, min(255, int(b + noise)))

        out.write(bytes(row))


if __name__ == "__main__":
    main()
