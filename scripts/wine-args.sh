# Sourced by run.sh: wine_args <folder the arguments were typed in> <arguments...> fills the array
# WINE_ARGS with Vesk's command line as Wine's program must see it. File names become full Windows
# paths (Z: and the Unix path, relative ones taken from that folder, since run.sh changes folder);
# Vesk's switches ("/l", "/ti", ...), the values of those that take one ("-1" after "/l", "932" after
# "/cp", a text after "/m", "/ff" or "/rw"), Windows paths and empty arguments pass as typed.
wine_args() {
  local from=$1 value_next=0 arg lower
  shift
  WINE_ARGS=()
  for arg in "$@"; do
    lower=${arg,,}
    if [ "$value_next" = 1 ]; then
      value_next=0
      WINE_ARGS+=("$arg")
      continue
    fi
    case "$lower" in
      /l|/cl|/cp|/m|/ff|/rw)
        value_next=1
        WINE_ARGS+=("$arg") ;;
      /act|/r|/ti|/fd|/rd|/mf|/z|/sp|/fm|/fr|/fx|/fz|/fw|/fn|/bk|/a|/w|/p|/pt)
        WINE_ARGS+=("$arg") ;;
      ""|[a-z]:*)
        WINE_ARGS+=("$arg") ;;
      /*)
        WINE_ARGS+=("Z:$(realpath -m -- "$arg")") ;;
      *)
        WINE_ARGS+=("Z:$(cd "$from" && realpath -m -- "$arg")") ;;
    esac
  done
}
