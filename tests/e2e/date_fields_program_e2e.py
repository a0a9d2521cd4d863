#!/usr/bin/python3
"""The real program on a machine whose locale is C.UTF-8: the item sheet's date reads day/month/year,
its calendar names months and weekdays in Spanish, and an empty time shows no made-up value. The
engine's own date input follows the process's locale (month/day/year and an English calendar
there); the panel's fields must not. Screenshots in the light and the dark theme go to ARTEFACTS.

    date_fields_program_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import datetime
import os
import subprocess
import sys

from program_harness import HERE, Failure, Program, Run, shoot, wait_for

MONTHS = ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
          "noviembre", "diciembre"]
WEEKDAYS = ["lu", "ma", "mi", "ju", "vi", "sá", "do"]
FIELDS = ("entry", "text", "password text")
LOCALE = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""}


def field(p, name):
    return wait_for(30, f"the field {name!r}", lambda: p.control(name, roles=FIELDS))


def check_sheet(p, mode, artefacts):
    """Opens today's task's sheet (seed_state.py: "Enviar la propuesta", due today, no time)."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), p.store_path, f'{{"theme": "{mode}"}}'], check=True)
    p.start_program(env=LOCALE)
    p.click("Tareas", prefix=True)
    p.click("Enviar la propuesta", prefix=True)
    today = datetime.date.today()
    date, time = field(p, "Fecha"), field(p, "Hora")
    if date["text"] != today.strftime("%d/%m/%Y"):
        raise Failure(f"the date reads {date['text']!r}, not day/month/year")
    if time["text"] != "":
        raise Failure(f"an empty time reads {time['text']!r}")
    p.click("Abrir calendario")
    p.wait_text(f"{MONTHS[today.month - 1]} de {today.year}")
    headers = [n["name"] or n["text"] for n in p.nodes() if n["role"] in ("column header", "table column header")]
    if headers[:7] != WEEKDAYS:
        raise Failure(f"the calendar's weekdays are {headers}")
    shoot(artefacts, f"e2e-date-fields-{mode}.png")
    p.program.terminate()
    p.ended(15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("date-fields", artefacts) as run:
        light = run.add(Program("light", run.work, binary))
        dark = run.add(Program("dark", run.work, binary))
        run.steps([
            ("under LANG=C.UTF-8 the light sheet reads es-AR dates and an empty time", lambda: check_sheet(light, "light", artefacts)),
            ("and so does the dark one", lambda: check_sheet(dark, "dark", artefacts)),
        ])


if __name__ == "__main__":
    main()
