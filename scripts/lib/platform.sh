# What this machine can run; sourced by setup.sh and test.sh.

# True when the kernel runs a 32-bit x86 program (needs gcc -m32, that is
# g++-multilib, to build the probe).
runs_32bit_natively() {
  local probe
  probe=$(mktemp -d)
  printf 'int main(void) { return 0; }\n' >"$probe/probe.c"
  gcc -m32 "$probe/probe.c" -o "$probe/probe" >/dev/null 2>&1 && "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
