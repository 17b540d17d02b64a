#!/usr/bin/python3
"""Modbus TCP gateways for the Modbus card library's tests, on 127.0.0.1 only,
each on a free port the system picks.

PymodbusGateway   pymodbus's own server (an implementation independent of
                  libmodbus and of ours): holding and input registers, the writes
                  it got in order, stop() and start() again on the same port, and
                  a control register: a write of N to it makes the gateway go away
                  (connections closed, port closed) for N x 100 ms, so that a
                  scenario can stop it in the middle of a run.
MisbehavingGateway  answers the first `good` requests correctly (register k
                  holds k), then misbehaves in one way: late, garbage, a short
                  frame, a frame cut off, the wrong transaction, too few registers.

Run as a program it serves one of them until its standard input closes (so it
ends with the test that started it, however that ends) and prints
"port N" first:
  gateway.py pymodbus [--registers N]
  gateway.py misbehaving MODE [--good N] [--delay S]
The pymodbus one takes commands on standard input, one a line, and answers
each with one line ("ok", or the values): "stop", "start",
"holding FIRST COUNT", "input FIRST VALUE...".
Needs Debian's python3-pymodbus (3.0): run it with /usr/bin/python3.
"""
import argparse
import asyncio
import logging
import socket
import struct
import sys
import threading
import time

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer

logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
LOOPBACK = "127.0.0.1"


class _RecordingBlock(ModbusSequentialDataBlock):
    """Holding registers that keep each write as the server got it."""

    def __init__(self, gateway, count):
        super().__init__(0, [0] * count)
        self.gateway = gateway

    def setValues(self, address, values):  # pylint: disable=invalid-name
        values = values if isinstance(values, list) else [values]
        super().setValues(address, values)
        self.gateway.on_write(address, list(values))


class PymodbusGateway:
    def __init__(self, registers=512, unit=1, control=None):
        self.holding = _RecordingBlock(self, registers)
        self.input = ModbusSequentialDataBlock(0, [0] * registers)
        slave = ModbusSlaveContext(hr=self.holding, ir=self.input, zero_mode=True)
        self.context = ModbusServerContext(slaves={unit: slave}, single=False)
        self.control = control
        self.writes = []  # (first register, [values]) in the order the server got them
        self.port = 0
        self.server = None
        self.loop = asyncio.new_event_loop()
        self.thread = threading.Thread(target=self.loop.run_forever, daemon=True)
        self.thread.start()

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()

    def _call(self, coroutine):
        return asyncio.run_coroutine_threadsafe(coroutine, self.loop).result(timeout=30)

    async def _start(self):
        server = ModbusTcpServer(self.context, address=(LOOPBACK, self.port), allow_reuse_address=True,
                                 loop=self.loop)
        self.loop.create_task(server.serve_forever())
        await server.serving
        self.port = server.server.sockets[0].getsockname()[1]
        self.server = server

    async def _stop(self):
        if self.server is None:
            return
        server, self.server = self.server, None
        # Closed as a gateway that is switched off closes them: the client's
        # next request finds no connection.
        for connection in list(server.active_connections.values()):
            connection.transport.close()
        await server.server_close()

    def start(self):
        self._call(self._start())

    def stop(self):
        self._call(self._stop())

    def close(self):
        if self.loop.is_closed():
            return
        self.stop()
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(timeout=30)
        self.loop.close()

    def on_write(self, address, values):
        self.writes.append((address, values))
        if self.control is not None and address <= self.control < address + len(values):
            away = values[self.control - address] / 10.0
            # After the answer has gone out.
            self.loop.call_later(0.05, lambda: self.loop.create_task(self._away(away)))

    async def _away(self, seconds):
        await self._stop()
        await asyncio.sleep(seconds)
        await self._start()

    def holding_registers(self, first, count):
        return self._call(self._read(self.holding, first, count))

    def set_input(self, first, values):
        self._call(self._set(self.input, first, values))

    def set_holding(self, first, values):
        self._call(self._set(self.holding, first, values, record=False))

    async def _read(self, block, first, count):
        return block.getValues(first, count)

    async def _set(self, block, first, values, record=True):
        if record:
            block.setValues(first, values)
        else:
            ModbusSequentialDataBlock.setValues(block, first, values)


class MisbehavingGateway:
    """Answers read (3, 4) and write (16) requests; register k holds k."""

    MODES = ("late", "garbage", "short", "cut", "wrong-transaction", "too-few")

    def __init__(self, mode, good=0, delay=2.0):
        assert mode in self.MODES, mode
        self.mode, self.good, self.delay = mode, good, delay
        self.answered = 0
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((LOOPBACK, 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.closing = False
        self.connections = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.closing = True
        for s in [self.listener] + self.connections:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()
        self.thread.join(timeout=30)

    def _accept(self):
        while not self.closing:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections.append(connection)
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    @staticmethod
    def _receive(connection, size):
        data = b""
        while len(data) < size:
            chunk = connection.recv(size - len(data))
            if not chunk:
                raise ConnectionError("closed")
            data += chunk
        return data

    def _serve(self, connection):
        try:
            while not self.closing:
                header = self._receive(connection, 7)
                transaction, protocol, length, unit = struct.unpack(">HHHB", header)
                pdu = self._receive(connection, length - 1)
                answer = self._answer(pdu)
                if self.answered >= self.good:
                    answer_frame = self._misbehave(transaction, unit, answer, connection)
                    if answer_frame is None:
                        return
                else:
                    answer_frame = struct.pack(">HHHB", transaction, protocol, len(answer) + 1, unit) + answer
                self.answered += 1
                connection.sendall(answer_frame)
        except (ConnectionError, OSError):
            pass
        finally:
            connection.close()

    @staticmethod
    def _answer(pdu):
        function = pdu[0]
        first, count = struct.unpack(">HH", pdu[1:5])
        if function in (3, 4):
            return bytes([function, 2 * count]) + b"".join(struct.pack(">H", (first + k) & 0xFFFF)
                                                           for k in range(count))
        if function == 16:
            return pdu[:5]
        return bytes([function | 0x80, 1])

    def _misbehave(self, transaction, unit, answer, connection):
        def frame(pdu, tid=transaction):
            return struct.pack(">HHHB", tid, 0, len(pdu) + 1, unit) + pdu

        if self.mode == "late":
            time.sleep(self.delay)
            return frame(answer)
        if self.mode == "garbage":
            return b"\xde\xad\xbe\xef" * 4
        if self.mode == "short":
            connection.sendall(frame(answer)[:9])
            time.sleep(self.delay)
            return b""
        if self.mode == "cut":
            connection.sendall(frame(answer)[:9])
            return None
        if self.mode == "wrong-transaction":
            return frame(answer, (transaction + 1) & 0xFFFF)
        if self.mode == "too-few" and answer[0] in (3, 4):
            return frame(bytes([answer[0], answer[1] - 2]) + answer[2:-2])
        return frame(answer)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=["pymodbus", "misbehaving"])
    parser.add_argument("mode", nargs="?", choices=MisbehavingGateway.MODES)
    parser.add_argument("--registers", type=int, default=512)
    parser.add_argument("--good", type=int, default=0)
    parser.add_argument("--delay", type=float, default=2.0)
    args = parser.parse_args()
    if args.kind == "pymodbus":
        gateway = PymodbusGateway(args.registers)
        gateway.start()
    else:
        gateway = MisbehavingGateway(args.mode, args.good, args.delay)
    try:
        print(f"port {gateway.port}", flush=True)
        for line in sys.stdin:  # until the test that started it ends
            words = line.split()
            if args.kind != "pymodbus" or not words:
                continue
            if words[0] == "stop":
                gateway.stop()
                print("ok", flush=True)
            elif words[0] == "start":
                gateway.start()
                print("ok", flush=True)
            elif words[0] == "holding":
                values = gateway.holding_registers(int(words[1]), int(words[2]))
                print(" ".join(str(v) for v in values), flush=True)
            elif words[0] == "input":
                gateway.set_input(int(words[1]), [int(w) for w in words[2:]])
                print("ok", flush=True)
    finally:
        gateway.close()


if __name__ == "__main__":
    main()
