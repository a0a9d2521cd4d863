# Driving the program's tray menu over D-Bus, as a StatusNotifier host would: the program's menu
# is found on the session bus by its process id ($pid) and an item is chosen by its label.
# Sourced after program_env.sh.
#   find_menu            waits-friendly: true once the menu answers (sets $name)
#   click LABEL          chooses the item with that label
#   labels               the item labels, joined with "|"

# The program's unique name on the session bus, found by its process id.
bus_name() {
  local names n owner
  names=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -o "':[0-9.]*'" | tr -d "'")
  for n in $names; do
    owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID "$n" 2>/dev/null |
      grep -o '[0-9]*,' | tr -d , || true)
    if [ "$owner" = "$pid" ]; then echo "$n"; return 0; fi
  done
  return 1
}
menu=/MenuBar
layout() { gdbus call --session --dest "$name" --object-path "$menu" \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 '["label"]'; }
name=
find_menu() { name=$(bus_name) && layout >/dev/null 2>&1; }

# Menu item ids by label, from the layout.
item_id() {
  layout | python3 -c '
import re, sys
for m in re.finditer(r"<\((\d+), \{.label.: <.(.*?).>\}", sys.stdin.read()):
    if m.group(2) == sys.argv[1]:
        print(m.group(1))
' "$1"
}
click() {
  local id; id=$(item_id "$1")
  [ -n "$id" ] || fail "no menu item \"$1\""
  gdbus call --session --dest "$name" --object-path "$menu" \
    --method com.canonical.dbusmenu.Event -- "$id" clicked '<"">' 0 >/dev/null
}
labels() { layout | grep -o "'label': <'[^']*'>" | tail -n +2 | sed "s/'label': <'//; s/'>//" | paste -sd '|'; }
