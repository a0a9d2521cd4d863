#!/usr/bin/python3
"""Dates and amounts typed into the item sheet of the real program, as a person in Argentina types
them, with the real keyboard, each into a field emptied first and left with Tab:

1. "Fecha": day and month alone (the next time that day comes), a two-digit year, a run of eight
   digits, dots and spaces as separators: each is the day read back from the settings file and
   shown as dd/mm/yyyy. "31/02" keeps the stored day, shows it again and says why; the file keeps
   it too (a later edit of "Hora" is saved beside it).
2. "Monto": "12.500,50" is stored as 12500.5 and the list shows "$ 12.501"; "abc" keeps the stored
   amount and says why.

In the light and the dark theme; screenshots with the reasons shown go to ARTEFACTS.
    sheet_typed_values_e2e.py VINDLE_BINARY ARTEFACTS
"""

import datetime
import json
import os
import subprocess
import sys

from program_harness import FIELDS, Failure, Program, Run, shoot, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
TODAY = datetime.date.today()


def next_time(day, month):
    """The next day/month from today on, as the field reads a day and month alone."""
    for year in range(TODAY.year, TODAY.year + 9):
        try:
            date = datetime.date(year, month, day)
        except ValueError:
            continue
        if date >= TODAY:
            return date
    raise ValueError(f"no {day}/{month}")


# What is typed, and the day it must be stored as.
DATES = [
    ("20/12", next_time(20, 12)),
    ("21/12/27", datetime.date(2027, 12, 21)),
    ("22122028", datetime.date(2028, 12, 22)),
    ("1.3.2029", datetime.date(2029, 3, 1)),
    ("5 1", next_time(5, 1)),
]


def seed(program, theme):
    """The usual seed plus a "Cobros" list holding one charge without an amount."""
    subprocess.run([sys.executable, os.path.join(HERE, "seed_state.py"), program.store_path,
                    json.dumps({"side": "right", "mode": "docked", "theme": theme})], check=True)
    with open(program.store_path) as f:
        stored = json.load(f)
    data = stored["state"]["data"]
    data["lists"]["l3"] = dict(data["lists"]["l1"], id="l3", name="Cobros", type="cobros", icon="receipt", order=2)
    data["items"]["i4"] = dict(data["items"]["i1"], id="i4", listId="l3", title="Factura de marzo", due=None)
    with open(program.store_path, "w") as f:
        json.dump(stored, f, ensure_ascii=False)


def field(program, name):
    return wait_for(30, f"the field {name!r}", lambda: program.control(name, roles=FIELDS))


def type_over(program, name, text):
    """Clicks the field, empties it, types `text` as a person does and leaves with Tab."""
    program.click_node(field(program, name))
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    subprocess.run(["xdotool", "key", "Tab"], check=True)


def item(state, key):
    return state["data"]["items"][key]


def shows(program, name, text):
    wait_for(30, f"the field {name!r} to show {text!r}", lambda: field(program, name)["text"] == text)


def dates(program, theme, artefacts):
    program.click("Tareas", prefix=True)
    program.click("Enviar la propuesta", prefix=True)
    for typed, day in DATES:
        type_over(program, "Fecha", typed)
        program.wait_state(f"{typed!r} stored as {day}", lambda s: item(s, "i1")["due"] == day.isoformat())
        shows(program, "Fecha", day.strftime("%d/%m/%Y"))
        print(f"   {typed!r} is {day}", flush=True)
    kept = DATES[-1][1]
    type_over(program, "Fecha", "31/02")
    program.wait_text("No entendimos la fecha: escribila como 20/12/2026")
    shows(program, "Fecha", kept.strftime("%d/%m/%Y"))
    shoot(artefacts, f"e2e-sheet-date-{theme}.png")
    type_over(program, "Hora", "10:30")
    program.wait_state("the time typed after it", lambda s: item(s, "i1")["time"] == "10:30")
    saved = program.state()
    if item(saved, "i1")["due"] != kept.isoformat():
        raise Failure(f"after 31/02 the saved day is {item(saved, 'i1')['due']!r}, not {kept}")
    subprocess.run(["xdotool", "key", "Escape"], check=True)


def amounts(program, theme, artefacts):
    program.click("Cobros", prefix=True)
    program.click("Factura de marzo", prefix=True)
    type_over(program, "Monto", "12.500,50")
    program.wait_state("12.500,50 stored as 12500.5", lambda s: item(s, "i4")["amount"] == 12500.5)
    shows(program, "Monto", "12.500,50")
    type_over(program, "Monto", "abc")
    program.wait_text("No entendimos el monto: escribilo como 12.500,50")
    shows(program, "Monto", "12.500,50")
    shoot(artefacts, f"e2e-sheet-amount-{theme}.png")
    program.click("Cerrar")
    program.wait_text("$ 12.501")
    if item(program.state(), "i4")["amount"] != 12500.5:
        raise Failure(f"after 'abc' the saved amount is {item(program.state(), 'i4')['amount']!r}")


def check(run, binary, artefacts, theme):
    program = run.add(Program(f"typed-{theme}", run.work, binary))
    seed(program, theme)
    program.start_program()
    dates(program, theme, artefacts)
    amounts(program, theme, artefacts)
    program.program.terminate()
    program.ended(15)


def main():
    binary, artefacts = sys.argv[1], sys.argv[2]
    with Run("sheet-typed-values", artefacts) as run:
        run.steps([
            ("light: typed dates and an amount are stored as read, and what is not read is kept and told",
             lambda: check(run, binary, artefacts, "light")),
            ("dark: the same", lambda: check(run, binary, artefacts, "dark")),
        ])


if __name__ == "__main__":
    main()
