#!/usr/bin/python3
"""The item sheet's controls in the real program on a machine whose locale is C.UTF-8:

1. The date reads day/month/year, its calendar names months and weekdays in Spanish, and an empty
   time shows no made-up value. The engine's own date input follows the process's locale
   (month/day/year and an English calendar there); the panel's fields must not.
2. A select's open list, which the toolkit draws, is dark in the dark theme and light in the
   light one (the page's color-scheme does not reach it).

Screenshots in the light and the dark theme go to ARTEFACTS.

    sheet_controls_program_e2e.py VINDLE_BINARY ARTEFACTS

Runs inside scripts/with-session.sh, which provides the X display; the program gets its own bus.
"""

import datetime
import os
import subprocess
import sys
import time

from program_harness import FIELDS, HERE, Failure, Program, Run, shoot, wait_for

MONTHS = ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
          "noviembre", "diciembre"]
WEEKDAYS = ["lu", "ma", "mi", "ju", "vi", "sá", "do"]
LOCALE = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""}


def field(p, name):
    return wait_for(30, f"the field {name!r}", lambda: p.control(name, roles=FIELDS))


def luminance(x, y):
    shot = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-format", "%[fx:luminance]", "info:"],
                          capture_output=True, text=True, check=True)
    return float(shot.stdout.strip())


def check_sheet(p, mode, artefacts):
    """Opens today's task's sheet (seed_state.py: "Enviar la propuesta", due today, no time)."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), p.store_path, f'{{"theme": "{mode}"}}'], check=True)
    p.start_program(env=LOCALE)
    p.click("Tareas", prefix=True)
    p.click("Enviar la propuesta", prefix=True)
    today = datetime.date.today()
    date, clock = field(p, "Fecha"), field(p, "Hora")
    if date["text"] != today.strftime("%d/%m/%Y"):
        raise Failure(f"the date reads {date['text']!r}, not day/month/year")
    if clock["text"] != "":
        raise Failure(f"an empty time reads {clock['text']!r}")
    p.click("Abrir calendario")
    p.wait_text(f"{MONTHS[today.month - 1]} de {today.year}")
    headers = [n["name"] or n["text"] for n in p.nodes() if n["role"] in ("column header", "table column header")]
    if headers[:7] != WEEKDAYS:
        raise Failure(f"the calendar's weekdays are {headers}")
    shoot(artefacts, f"e2e-date-fields-{mode}.png")

    p.click("Borrar")  # closes the calendar too
    select = wait_for(30, "the select 'Aviso'", lambda: p.control("Aviso", roles=("combo box",)))
    x, y, w, h = select["box"]
    # The list opens under the select; its third row, away from the chosen (highlighted) first one
    # and from the row's text, shows the list's own background.
    spot = (x + w - 12, y + h + 58)
    before = luminance(*spot)
    p.click_node(select)
    deadline = time.monotonic() + 5
    while (shade := luminance(*spot)) == before and time.monotonic() < deadline:
        time.sleep(0.2)
    shoot(artefacts, f"e2e-select-open-{mode}.png")
    if (shade < 0.4) != (mode == "dark"):
        raise Failure(f"the select's open list has luminance {shade:.2f} in the {mode} theme")
    subprocess.run(["xdotool", "key", "Escape"], check=False)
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
