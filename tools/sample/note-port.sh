#!/bin/sh
# A harmless custom command: notes the port it was chosen for in port-notes.txt, beside
# the program. Its arguments are only written down, never run.
printf '%s %s\n' "$(date '+%d.%m.%Y %H:%M:%S')" "$*" >> port-notes.txt
