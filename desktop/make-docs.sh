#!/bin/sh
# Makes the manual pages karst.1 and karst-tool.1 (plain and gzipped) and the bash completion of karst-tool from the
# programs' own --help texts, so the documentation cannot drift from the programs.
#   make-docs.sh KARST_TOOL KARST_OR_EMPTY VERSION OUT_DIR
set -eu
TOOL="$1"
GUI="$2"
VERSION="$3"
OUT="$4"
mkdir -p "$OUT"
DATE="$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y-%m-%d 2>/dev/null || date -u +%Y-%m-%d)"

# Help text as troff: backslashes escaped, lines starting with . or ' protected, inside no-fill.
troff_block() {
  printf '.nf\n'
  sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
  printf '.fi\n'
}

# The command names of `karst-tool --help`: the first word of each line under "Commands:".
commands() {
  "$TOOL" --help | awk '/^Commands:/ {on=1; next} on && /^  [a-z]/ {print $1; next} on && !/^  / {on=0}'
}
# The step names of a command's help: the first word of each two-space line under "Steps:".
steps() {
  "$TOOL" "$1" --help | awk '/^Steps:/ {on=1; next} on && /^  [a-z]/ {print $1; next} on && /^[^ ]/ {on=0}'
}
# The long options a command's help names.
options() {
  "$TOOL" "$1" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u
}

files_section() {
  cat <<'TXT'
.SH FILES
.TP
.B QUAKE2.PAL
The program palette (768 bytes). Without it Karst uses its own default palette.
.TP
.B QUAKE2.LIG\fR, \fBQUAKE2.PAI
The lighting and painting tables of the palette; computed from the palette when missing.
.TP
.B KARST.KEY
The key bindings.
.TP
.B KARST.CFG\fR, \fBKarst.conf
The preferences: windows, recent files, colours, base path, undo limits.
.PP
Each support file is read from the first of the user's configuration directory
(\fI$XDG_CONFIG_HOME/Karst/\fR, by default \fI~/.config/Karst/\fR), the program's own directory
and \fI../share/karst/\fR beside it that holds it. Preferences and key bindings are written to the
user's configuration directory.
.SH ENVIRONMENT
.TP
.B XDG_CONFIG_HOME
The base of the user's configuration directory (default \fI~/.config\fR).
.TP
.B HOME
Used when \fBXDG_CONFIG_HOME\fR is not set.
TXT
}

exit_section() {
  cat <<'TXT'
.SH EXIT STATUS
.TP
.B 0
Success.
.TP
.B 1
A file could not be read or written, or an editor step was refused (messages on standard error).
.TP
.B 2
Usage error: unknown command or option, missing argument, unknown file extension.
TXT
}

# karst-tool(1)
{
  printf '.TH KARST-TOOL 1 "%s" "Karst %s" "User Commands"\n' "$DATE" "$VERSION"
  printf '.SH NAME\nkarst-tool \\- batch work on Quake and Quake 2 models without a display\n'
  printf '.SH SYNOPSIS\n.B karst-tool\n.I COMMAND\n.RI [ ARGS ...]\n.br\n'
  printf '.B karst-tool\n.I COMMAND\n.B \\-\\-help\n'
  printf '.SH DESCRIPTION\n'
  "$TOOL" --help | sed -n '/^Karst/p' | sed -e 's/\\/\\e/g'
  printf '.SH COMMANDS\n'
  "$TOOL" --help | awk '/^Commands:/ {on=1; next} on && /^  [a-z]/ {print; next} on && !/^  / {on=0}' | troff_block
  for c in $(commands); do
    printf '.SS %s\n' "$c"
    "$TOOL" "$c" --help | sed '/^Exit status:/,$d' | troff_block
  done
  exit_section
  files_section
  printf '.SH SEE ALSO\n.BR karst (1)\n'
} > "$OUT/karst-tool.1"

# karst(1)
{
  printf '.TH KARST 1 "%s" "Karst %s" "User Commands"\n' "$DATE" "$VERSION"
  printf '.SH NAME\nkarst \\- editor of Quake and Quake 2 models\n'
  printf '.SH SYNOPSIS\n.B karst\n.RI [ MODEL ]\n'
  printf '.SH DESCRIPTION\n'
  if [ -n "$GUI" ] && [ -x "$GUI" ]; then
    "$GUI" --help | troff_block
  else
    printf 'The editor was not built in this tree; see \\fBkarst-tool\\fR(1) for the batch commands.\n'
  fi
  printf '.PP\nThe help window (Help > Contents) describes the views, the commands and their keys.\n'
  files_section
  printf '.SH SEE ALSO\n.BR karst-tool (1)\n'
} > "$OUT/karst.1"

# Installed compressed, as Debian's manual pages are; the plain pages stay for the tests.
gzip -9nc "$OUT/karst-tool.1" > "$OUT/karst-tool.1.gz"
gzip -9nc "$OUT/karst.1" > "$OUT/karst.1.gz"

# bash completion of karst-tool: commands, then each command's options and, for the editor
# commands, their step names.
{
  printf '# bash completion for karst-tool, generated from its --help texts\n'
  printf '_karst_tool() {\n'
  printf '  local cur="${COMP_WORDS[COMP_CWORD]}"\n'
  printf '  if [ "$COMP_CWORD" -eq 1 ]; then\n'
  printf '    COMPREPLY=($(compgen -W "%s --help --version" -- "$cur"))\n' "$(commands | tr '\n' ' ')"
  printf '    return\n  fi\n'
  printf '  local words=""\n'
  printf '  case "${COMP_WORDS[1]}" in\n'
  for c in $(commands); do
    printf '    %s) words="%s %s" ;;\n' "$c" "$(options "$c" | tr '\n' ' ')" "$(steps "$c" | sort -u | tr '\n' ' ')"
  done
  printf '  esac\n'
  printf '  if [[ "$cur" == -* ]] || [ -n "$words" ]; then\n'
  printf '    COMPREPLY=($(compgen -W "$words" -- "$cur"))\n'
  printf '  fi\n'
  printf '  # Otherwise, and alongside, file names.\n'
  printf '  COMPREPLY+=($(compgen -f -- "$cur"))\n'
  printf '}\n'
  printf 'complete -o filenames -F _karst_tool karst-tool\n'
} > "$OUT/karst-tool"
