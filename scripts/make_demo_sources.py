#!/usr/bin/env python3
"""Writes the shipped signal sources that play without a measuring unit: the
demo profiles ("demo": lines of "duration-ms frequency-Hz amplitude-RMS-V",
each a straight course from the values before it, played round and round) and
the generator descriptions ("Generator": JSON, amplitudes in mV at the input,
which the default accelerometer of 100 mV/g reads as g / 10).

    python3 scripts/make_demo_sources.py skin

The output is committed; running the script again gives the same bytes. The
programs copy each file into the data folder's "demo" and "Generator" folders
when those are missing or empty, never over a file of the user."""
import json
import os
import sys

# A machine running up from 2 Hz to 50 Hz in 20 s, held for 10 s, coasting down
# again in 20 s, then idling; its vibration grows with the speed.
RUN_UP_AND_DOWN = [
    (5000, 2.0, 0.005),
    (20000, 50.0, 0.05),
    (10000, 50.0, 0.05),
    (20000, 2.0, 0.005),
]

# A machine at 1485 rpm (24.75 Hz) that reaches its speed within a second.
STEADY = [
    (1000, 24.75, 0.02),
]

DEMO_PROFILES = {
    "Demo": RUN_UP_AND_DOWN,
    "Steady": STEADY,
}

SPEED_HZ = 24.75  # 1485 rpm
# One pulse a turn, 0 V / 5 V, read by the tacho input's default 1 V threshold.
TACHO = {"type": "square", "ampl": 5000, "freq": SPEED_HZ}


def running_speed(phase_deg):
    """The running speed and its second and third harmonic (mV peak), a little white noise
    (the same sequence on every run)."""
    return [
        {"type": "sine", "ampl": 10, "freq": SPEED_HZ, "phase": phase_deg},
        {"type": "sine", "ampl": 4, "freq": 2 * SPEED_HZ, "phase": phase_deg + 30},
        {"type": "sine", "ampl": 2, "freq": 3 * SPEED_HZ, "phase": phase_deg + 60},
        {"type": "uniform", "ampl": 0.5},
    ]


GENERATORS = {
    # Vertical and horizontal channel of a machine at 1485 rpm, with its tacho.
    "Machine.json": {
        "AC1": {"type": "sum", "generators": running_speed(0)},
        "AC2": {"type": "sum", "generators": running_speed(90)},
        "TACHO": TACHO,
    },
    # The same machine with an outer-race defect of its bearing: impacts at the ball-pass
    # frequency (3.58 x the speed) ringing the 3.2 kHz resonance and dying out within 2 ms,
    # their envelope modulated once a turn.
    "BearingFault.json": {
        "AC1": {
            "type": "sum",
            "generators": running_speed(0) + [
                {
                    "type": "mul",
                    "generators": [
                        {"type": "shocks", "ampl": 40, "freq": round(3.58 * SPEED_HZ, 3), "tau": 0.002,
                         "inner freq": 3200},
                        {"type": "sum", "generators": [
                            {"type": "dc", "value": 1.0},
                            {"type": "sine", "ampl": 0.3, "freq": SPEED_HZ},
                        ]},
                    ],
                },
            ],
        },
        "TACHO": TACHO,
    },
}


def number(x):
    return ("%d" % x) if float(x).is_integer() else ("%g" % x)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main(out):
    for name, segments in DEMO_PROFILES.items():
        lines = ["%d %s %s" % (ms, number(hz), number(volts)) for ms, hz, volts in segments]
        write(os.path.join(out, "demo", name), "\n".join(lines) + "\n")
    for name, description in GENERATORS.items():
        write(os.path.join(out, "Generator", name), json.dumps(description, indent=2) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "skin")
