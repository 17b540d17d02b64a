#!/usr/bin/python3
"""The Modbus card library end to end: nuvhost runs a scenario through the
driver and the card library (libmodbuscard.so, or CIF95DLL.dll with
nuvhost.exe under Wine) against a gateway of gateway.py on 127.0.0.1, and the
values are checked in the gateway's own tables.

  card_cases.py CASE LIBRARY SCRATCH -- NUVHOST_COMMAND...

Each case copies the library into a folder of its own under SCRATCH with its
modbus-card.ini (the library reads it from its own folder), runs nuvhost
there and stops its gateway however it ends. Exit status 0 when the case
holds; otherwise what failed, with nuvhost's output and the library's log.
"""
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gateway import MisbehavingGateway, PymodbusGateway  # noqa: E402


class CaseFailed(Exception):
    pass


class Run:
    """One nuvhost run in a folder of its own."""

    def __init__(self, name, library, scratch, nuvhost):
        self.folder = os.path.join(scratch, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.library = os.path.join(self.folder, os.path.basename(library))
        shutil.copy(library, self.library)
        self.nuvhost = nuvhost
        self.output = ""
        self.write("RIZUZ01.INT", "CARD = 0\r\nSWAP = 1\r\n")

    def write(self, name, text):
        with open(os.path.join(self.folder, name), "w", newline="") as f:
            f.write(text)

    def card_ini(self, port, more="", card=0):
        self.write("modbus-card.ini", f"[card {card}]\ngateway = 127.0.0.1\nport = {port}\n{more}")

    def log(self):
        path = os.path.join(self.folder, "modbus-card.log")
        return open(path).read() if os.path.exists(path) else ""

    def nuvhost_command(self, *args):
        return self.nuvhost + ["--card", self.library] + list(args)

    def scenario(self, text, status=0, *args):
        self.write("case.scn", text)
        command = self.nuvhost_command(*args, "run", os.path.join(self.folder, "case.scn"))
        done = subprocess.run(command, cwd=self.folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=300)
        self.output = done.stdout.decode(errors="replace").replace("\r\n", "\n")
        if done.returncode != status:
            self.fail(f"nuvhost exit status {done.returncode}, expected {status}")
        return self.output

    def expect_output(self, pattern):
        if not re.search(pattern, self.output, re.M):
            self.fail(f"nuvhost printed no line matching: {pattern}")

    def expect_log(self, pattern):
        if not re.search(pattern, self.log(), re.M):
            self.fail(f"modbus-card.log has no line matching: {pattern}")

    def fail(self, what):
        raise CaseFailed(f"{what}\n--- nuvhost:\n{self.output}\n--- modbus-card.log:\n{self.log()}")


def equal(actual, expected, what):
    if actual != expected:
        raise CaseFailed(f"{what}: {actual!r}, expected {expected!r}")


def case_gates(run):
    """Gates read and written through the driver; an input area of 150
    registers (two requests per poll); writes that start and end inside a
    register, one of them over 141 registers (two write requests)."""
    with PymodbusGateway(512) as g:
        g.set_input(0, [1234, 0, 0x41AC, 0x0000])  # 1234, then 21.5 as a float, high word first
        g.set_input(130, [4321])  # bytes 260-261: the poll's second request
        g.set_holding(100, [0x1111, 0x2222, 0x3333, 0x4444, 0xAB00])
        g.set_holding(244, [0x00CD])
        run.card_ini(g.port, "input = input-registers 0\ninput bytes = 300\n"
                             "output = holding-registers 100\noutput bytes = 300\n")
        data = [(i * 7 + 1) & 0xFF for i in range(280)]
        run.scenario(f"""init
gate level   R6000   unsigned16
gate far     R6X260  unsigned16
gate temp    R8004   float
gate valve   S6000   unsigned16
gate low     S5X3    unsigned16
gate diag    D00310  unsigned16
read level   expect 1234
read far     expect 4321
read temp    expect 21.5
check        expect done
write valve  4660
read valve   expect 4660
write low    90
raw write output 9 {' '.join(f'{b:02X}' for b in data)}
raw read output 0 4  expect 12 34 22 5A
read diag    expect failed
shutdown
""")
        equal(g.holding_registers(100, 2), [4660, 0x225A], "registers 100-101 (a word, then a byte inside 101)")
        expected = [0xAB00 | data[0]] + [data[i] << 8 | data[i + 1] for i in range(1, 279, 2)] + [data[279] << 8 | 0xCD]
        equal(g.holding_registers(104, 141), expected, "registers 104-244 (the raw write with both edges kept)")
        equal([(first, len(values)) for first, values in g.writes][-2:], [(104, 123), (227, 18)],
              "the raw write's requests")
        run.expect_output(r"RIZUZ> Driver Version: MODBUS-TCP ")
        run.expect_output(rf"RIZUZ>          Name: 127\.0\.0\.1:{g.port}$")
        run.expect_output(r"RIZUZ>          Version: unit 1$")
        run.expect_output(r"DevPutMessage\(\) rc 4294967171, retry 0")  # -125: no DP diagnosis over Modbus
        run.expect_log(r"card 0: started with 127\.0\.0\.1:\d+ unit 1: input input-registers 0, 300 bytes")
        run.expect_log(r"DP slave diagnosis \(D gates\) is not available through a Modbus gateway")


def case_low_first(run):
    """byte order = low-first with SWAP = 0: a word is its register, a long the low register first; card 1."""
    with PymodbusGateway(64) as g:
        g.set_holding(0, [0x1234, 0x5678, 0x9ABC, 0xDEF0])
        run.write("RIZUZ01.INT", "CARD = 1\r\n")
        run.card_ini(g.port, "input = holding-registers 0\ninput bytes = 8\n"
                             "output = holding-registers 0\noutput bytes = 22\nbyte order = low-first\n", card=1)
        run.scenario("""init
gate w   R6000  unsigned16
gate l   R7004  unsigned32
gate out S6X20  unsigned16
read w   expect 4660
read l   expect 3740310204
write out 4660
shutdown
""")
        equal(g.holding_registers(10, 1), [0x1234], "register 10")


def case_exception_at_start_up(run):
    """A mapping past the gateway's table: refused at start-up with its reason."""
    with PymodbusGateway(512) as g:
        run.card_ini(g.port, "input = input-registers 500\ninput bytes = 100\n")
        run.scenario("""init
gate level R6000 unsigned16
read level expect failed
expect log 32 "RIZUZ> Error trying init board (DevInitBoard) for card 0, rc=-122"
""")
        run.expect_log(r"start-up, reading the input area: reading input registers 500-549 from 127\.0\.0\.1:\d+ "
                       r"unit 1: the gateway answered exception 2 \(.*\): check input and input bytes")
        run.expect_output(r"^     card library: card 0: start-up, reading the input area: .* exception 2")


def case_gateway_away(run):
    """The gateway stopped in the middle of a run and started again: reads fail
    once the inputs are older than stale ms, the communication bit goes off, a
    write fails and is not reported as written, the reason is logged; when the
    gateway is back the run goes on with no restart."""
    with PymodbusGateway(64, control=5) as g:
        g.set_input(0, [1234])
        run.card_ini(g.port, "input = input-registers 0\ninput bytes = 4\noutput = holding-registers 0\n"
                             "output bytes = 20\nstale ms = 1000\n")
        run.scenario("""init
gate level R6000 unsigned16
gate valve S6000 unsigned16
gate away  S6X10 unsigned16
read level expect 1234
write valve 7
write away 40
pause 1500
read level expect failed
expect log 32 "RIZUZ> DevExchangeIO in send request failed rc = -124"
check expect failed
expect log 8 "RIZUZ> Communication bit if off - DPS Card can not run!"
write valve 8 expect failed
pause 4000
read level expect 1234
check expect done
write valve 9
shutdown
""")
        # "write away 40" (register 5) sent the gateway away for 4 s after its answer.
        equal(g.writes, [(0, [7]), (5, [40]), (0, [9])], "the writes the gateway got")
        run.expect_output(r"^     card library: card 0: no complete input poll for more than stale ms 1000 "
                          r"\(the last poll: input poll: cannot connect to 127\.0\.0\.1:\d+ unit 1")
        run.expect_output(r"^     card library: card 0: cannot connect to 127\.0\.0\.1:\d+ unit 1")
        run.expect_log(r"card 0: input poll: cannot connect to 127\.0\.0\.1:\d+ unit 1")
        run.expect_log(r"card 0: input polls from 127\.0\.0\.1:\d+ unit 1 work again")


def case_watch(run):
    """nuvhost watch with the Modbus card: a change on the gateway shows, the
    gateway stopped shows as failed reads with the card library's reason, and
    started again the watch goes on; Ctrl-C ends it with function 11."""
    with PymodbusGateway(64) as g:
        g.set_input(0, [1234])
        run.card_ini(g.port, "input = input-registers 0\ninput bytes = 4\nstale ms = 500\n")
        watch = subprocess.Popen(run.nuvhost_command("watch", "R6000", "--every", "100", "--dir", run.folder),
                                 cwd=run.folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT)
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(line.decode(errors="replace").rstrip("\r\n"))
                                         for line in watch.stdout], daemon=True).start()

        def wait_for(pattern):
            end = time.monotonic() + 30  # a bound for a failure, not a measured time
            while time.monotonic() < end:
                try:
                    line = lines.get(timeout=1)
                except queue.Empty:
                    continue
                run.output += line + "\n"
                if re.search(pattern, line):
                    return
            run.fail(f"watch printed no line matching: {pattern}")

        try:
            wait_for(r"  R6000=1234$")
            g.set_input(0, [4321])
            wait_for(r"  R6000=4321$")
            g.stop()
            wait_for(r"R6000=4321 \(SingleRead 2 failed; card library: card 0: no complete input poll for more than "
                     r"stale ms 500")
            g.start()
            wait_for(r"  R6000=4321$")
            watch.send_signal(signal.SIGINT)
            wait_for(r"stopped after \d+ polls; EndNuv \(11\): 0 done")
        finally:
            watch.stdin.close()
            if watch.poll() is None:
                watch.kill()
            watch.wait(timeout=60)


def case_bench(run):
    """nuvhost bench with the Modbus card: a read costs a copy from the image,
    a write a round trip to the gateway; every request measured."""
    with PymodbusGateway(1024) as g:
        run.card_ini(g.port, "input = input-registers 0\ninput bytes = 512\n"
                             "output = holding-registers 0\noutput bytes = 512\n")
        command = run.nuvhost_command("bench", "--repetitions", "1", "--dir", run.folder)
        done = subprocess.run(command, cwd=run.folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL, timeout=300)
        run.output = done.stdout.decode(errors="replace").replace("\r\n", "\n")
        if done.returncode != 0:
            run.fail(f"bench exit status {done.returncode}")
        for row in (r"^single read R3000, signed 16 +5 +[0-9.]+ +[0-9.]+ +-?[0-9.]+$",
                    r"^single write S3000, signed 16 +7 +[0-9.]+ +[0-9.]+ +-?[0-9.]+$",
                    r"^raw write, output area 512 bytes +18 +[0-9.]+ +[0-9.]+ +-?[0-9.]+$"):
            run.expect_output(row)
        run.expect_output(r"card library .*(libmodbuscard\.so|CIF95DLL\.dll) \(live: not simulated\)")
        if "not measured" in run.output:
            run.fail("a request was not measured")


def misbehaving_case(mode, code, reason, **gateway):
    def case(run):
        with MisbehavingGateway(mode, **gateway) as g:
            run.card_ini(g.port, "input = input-registers 0\ninput bytes = 4\ntimeout ms = 300\n")
            run.scenario(f"""init
gate level R6000 unsigned16
read level expect failed
expect log 32 "RIZUZ> Error trying init board (DevInitBoard) for card 0, rc={code}"
""")
            run.expect_log(reason)
            run.expect_output(r"^     card library: card 0: start-up, reading the input area: .*" + reason)
    case.__doc__ = f"A gateway that answers {mode}: DevInitBoard fails with {code}."
    return case


def case_garbage_mid_run(run):
    """A gateway that starts answering garbage in the middle of a run: the reads
    fail once the inputs are stale, never with a wrong value."""
    with MisbehavingGateway("garbage", good=2) as g:  # the start-up read and the first poll
        run.card_ini(g.port, "input = input-registers 0\ninput bytes = 4\ntimeout ms = 300\n")
        run.scenario("""init
gate r1 R6X2 unsigned16
read r1 expect 1
pause 1500
read r1 expect failed
expect log 32 "RIZUZ> DevExchangeIO in send request failed rc = -124"
read r1 expect failed
""")
        run.expect_log(r"card 0: input poll: reading input registers 0-1 from 127\.0\.0\.1:\d+ unit 1: the answer is "
                       r"no valid answer to the request")
        run.expect_output(r"^     card library: card 0: no complete input poll for more than stale ms 1000 \(the last "
                          r"poll: input poll: .*(no valid answer|cannot connect|connection was lost)")


# Each configuration error refused by DevOpenDriver with its code and FILE:LINE.
CONFIG_ERRORS = [
    (None, -100, r"modbus-card\.ini: cannot read the configuration"),
    ("[card 0\n", -101, r"modbus-card\.ini:1: '\[card 0' is no section"),
    ("[card 0]\ngateway = h\ninput = input-registers 0\ninput bytes = 4\npol ms = 5\n", -102,
     r"modbus-card\.ini:5: unknown key 'pol ms'"),
    ("[card 0]\ngateway = h\nport = 50x\n", -103, r"modbus-card\.ini:3: '50x' is no number from 1 to 65535 for port"),
    ("[card 0]\ngateway = h\ninput = coils 0\n", -104, r"modbus-card\.ini:3: 'coils 0' for input"),
    ("[card 0]\ngateway = h\ninput = input-registers 65500\ninput bytes = 100\n", -105,
     r"modbus-card\.ini:4: input bytes = 100 from register 65500 runs to register 65549"),
    ("[card 0]\ngateway = h\ninput = input-registers 0\ninput bytes = 5\n", -106,
     r"modbus-card\.ini:4: input bytes = 5 is odd"),
    ("[card 0]\ngateway = h\ninput = input-registers 0\n", -107, r"modbus-card\.ini:1: \[card 0\] has no input bytes"),
    ("[card 1]\ngateway = h\ninput = input-registers 0\ninput bytes = 4\n", -108,
     r"modbus-card\.ini: no \[card 0\] section"),
    ("[card 0]\ngateway = h\ngateway = h\n", -109, r"modbus-card\.ini:3: 'gateway' again in \[card 0\]"),
]


def case_configuration_errors(run):
    """Every cause of a refused configuration: DevOpenDriver fails with its code, the reason has FILE:LINE."""
    for text, code, reason in CONFIG_ERRORS:
        if text is None:
            path = os.path.join(run.folder, "modbus-card.ini")
            if os.path.exists(path):
                os.remove(path)
        else:
            run.write("modbus-card.ini", text)
        run.scenario(f"""init
gate level R6000 unsigned16
read level expect failed
expect log 32 "RIZUZ> Error trying to open device driver (DevOpenDriver) rc={code}"
""")
        run.expect_log(reason)
        run.expect_output(r"^     card library: card 0: .*" + reason)


CASES = {
    "gates": case_gates,
    "low_first": case_low_first,
    "exception_at_start_up": case_exception_at_start_up,
    "configuration_errors": case_configuration_errors,
    "gateway_away": case_gateway_away,
    "watch": case_watch,
    "bench": case_bench,
    "late_answer": misbehaving_case("late", -121, r"no answer within timeout ms 300", delay=1.5),
    "garbage": misbehaving_case("garbage", -123, r"the answer is no valid answer to the request"),
    "garbage_mid_run": case_garbage_mid_run,
    "short_frame": misbehaving_case("short", -121, r"no answer within timeout ms 300", delay=1.5),
    "cut_frame": misbehaving_case("cut", -120, r"the connection was lost"),
    "wrong_transaction": misbehaving_case("wrong-transaction", -123, r"the answer is no valid answer"),
    "too_few_registers": misbehaving_case("too-few", -123, r"the answer is no valid answer"),
}


def main():
    if len(sys.argv) < 6 or sys.argv[4] != "--" or sys.argv[1] not in CASES:
        sys.exit(f"usage: card_cases.py CASE LIBRARY SCRATCH -- NUVHOST_COMMAND...; cases: {', '.join(CASES)}")
    name, library, scratch, nuvhost = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[5:]
    run = Run(name, os.path.abspath(library), os.path.abspath(scratch), nuvhost)
    try:
        CASES[name](run)
    except CaseFailed as failure:
        print(f"FAIL {name}: {failure}")
        sys.exit(1)
    print(f"ok {name}: {CASES[name].__doc__.splitlines()[0]}")


if __name__ == "__main__":
    main()
