#!/usr/bin/python3
"""Ardour 7.3 headless session driver for host tests (tests/e2e/ardour.sh): scans the
plug-in, builds a session with one MIDI track (a Lua event player in front of the
instrument), exports it as a 32-bit float WAV. Ardour's exit code is not to be trusted
(ardour7-lua sometimes aborts after the export has been written): judge the WAV.
Keeps the session in WORK/session so that it can be reopened.

usage: ardour_tarvo.py create PLUGIN.so WORK OUT.wav [--notes 60,64 --vel 100 --hold 2 | --events "t:status:d1:d2,..."]
                       [--len 3] [--rate 48000] [--block 512] [--params "i=v,..."] [--auto "i@t=v;t=v"]
                       [--preset LABEL] [--list] [--dump]
       ardour_tarvo.py reopen WORK OUT.wav [--len 3] [--list] [--dump]
Run with HOME and the XDG folders pointed at a folder of the test's own; the scan and the
render must see the same one."""
import argparse, os, re, shutil, subprocess, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))
SCANNER = "/usr/lib/ardour7/ardour-vst-scanner"
LUA = os.path.join(HERE, "tarvo_ardour.lua")
FLOAT_PRESET = "0f4e2d7a-5b1c-4e8f-a2d3-9c6b7a8e1f20"

GEN_TEMPLATE = r'''ardour {
	["type"] = "dsp", name = "%(name)s", category = "Utility", license = "MIT",
	author = "host test", description = [[MIDI event list player for headless renders]]
}
local ev = {
%(events)s
}
local CC_NUM, CC_PERIOD = %(ccnum)d, %(ccperiod)d
function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } } end
function dsp_run (_, _, n_samples)
	local cnt = 1
	for _, b in pairs (midiin) do midiout[cnt] = { ["time"] = b["time"], ["data"] = b["data"] }; cnt = cnt + 1 end
	if not Session:transport_rolling () then return end
	local pos = Session:transport_sample ()
	for _, e in ipairs (ev) do
		local s = e[1]
		if s >= pos + n_samples then break end
		if s >= pos then
			local d = { e[2], e[3] }
			if e[4] >= 0 then d[3] = e[4] end
			midiout[cnt] = { ["time"] = s - pos + 1, ["data"] = d }; cnt = cnt + 1
		end
	end
	if CC_PERIOD > 0 then
		local first = math.ceil (pos / CC_PERIOD) * CC_PERIOD
		for s = first, pos + n_samples - 1, CC_PERIOD do
			if s > 0 then
				midiout[cnt] = { ["time"] = s - pos + 1, ["data"] = { 0xB0, CC_NUM, (s // CC_PERIOD) %% 128 } }; cnt = cnt + 1
			end
		end
	end
end
'''


def run_lua(env, work, out, a):
    home = os.environ["HOME"]
    exp = os.path.join(home, ".config", "ardour7", "export")
    os.makedirs(exp, exist_ok=True)
    src = os.path.join(HERE, "export")
    for fn in os.listdir(src):
        shutil.copy(os.path.join(src, fn), exp)
    outdir = os.path.join(work, "export")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    env.update(LXVST_PATH=os.path.join(work, "lxvst"), SESS_DIR=os.path.join(work, "session"), OUT_DIR=outdir,
               LEN_S=str(a.len), RATE=str(a.rate), BUFSIZE=str(a.block), EXPORT_PRESET=FLOAT_PRESET)
    if a.list: env["LIST"] = "1"
    if a.dump: env["DUMP"] = "1"
    if a.user_preset_test: env.update(USER_PRESET_TEST="1", RESET_PARAMS=a.user_preset_test)
    t0 = time.time()
    r = subprocess.run(["ardour7-lua", LUA], env=env, capture_output=True, text=True, timeout=600)
    wall = time.time() - t0
    log = r.stdout + r.stderr
    with open(out + ".ardour.log", "w") as f:
        f.write(log)
    for line in log.splitlines():
        if "Ignored format" in line: continue
        if line.startswith("LIST param") and not a.verbose_list: continue
        print("  ardour:", line[:400])
    wav = os.path.join(outdir, "render.wav")
    ok = os.path.exists(wav)
    if ok: shutil.move(wav, out)
    print("ardour7-lua rc=%d, wall %.2f s, wav %s (full log %s.ardour.log)" % (r.returncode, wall, out if ok else "MISSING", out))
    if not ok: return 1
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["create", "reopen"])
    ap.add_argument("args", nargs="+")
    ap.add_argument("--notes", default="")
    ap.add_argument("--vel", type=int, default=100)
    ap.add_argument("--hold", type=float, default=2.0)
    ap.add_argument("--events", default="")
    ap.add_argument("--events-file", default="")
    ap.add_argument("--cc-stream", default="", help="CC:PERIOD_SAMPLES, a controller sent every PERIOD samples while rolling")
    ap.add_argument("--len", type=float, default=3.0)
    ap.add_argument("--rate", type=int, default=48000)
    ap.add_argument("--block", type=int, default=512)
    ap.add_argument("--params", default="")
    ap.add_argument("--auto", default="")
    ap.add_argument("--preset", default="")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--verbose-list", action="store_true")
    ap.add_argument("--dump", action="store_true")
    ap.add_argument("--user-preset-test", default="", help="RESET_PARAMS: save an Ardour user preset, set these params, load the preset back")
    ap.add_argument("--swap-after-scan", default="", help="after the scan, replace the plug-in file by this one (same identity; e.g. a sanitizer build)")
    ap.add_argument("--bank", default="", help="folder of .fxp files copied to lxvst/Tarvo 3 Banks/TarvoFREE")
    a = ap.parse_args()
    env = dict(os.environ)
    env["LD_LIBRARY_PATH"] = "/usr/lib/ardour7"  # scanner only; luasession wrapper sets its own
    if os.environ.get("CHILD_PRELOAD"):
        env["LD_PRELOAD"] = os.environ["CHILD_PRELOAD"]  # e.g. libasan for a sanitizer build of the plug-in
    if a.mode == "create":
        plug, work, out = a.args
        plug = os.path.abspath(plug); work = os.path.abspath(work); out = os.path.abspath(out)
        shutil.rmtree(work, ignore_errors=True)
        vstdir = os.path.join(work, "lxvst")
        os.makedirs(vstdir)
        dst = os.path.join(vstdir, os.path.basename(plug))
        shutil.copy2(plug, dst)
        if a.bank:
            shutil.copytree(a.bank, os.path.join(vstdir, "Tarvo 3 Banks", "TarvoFREE"))
        old = time.time() - 120
        os.utime(dst, (old, old))
        scan_env = dict(env); scan_env.pop("LD_PRELOAD", None)
        sc = subprocess.run([SCANNER, "-v", "-f", dst], env=scan_env, capture_output=True, text=True, timeout=300)
        m = re.search(r'<VST2Info id="(-?\d+)" name="([^"]*)"[^>]*is_instrument="(\d)"', sc.stdout + sc.stderr)
        if not m:
            sys.stderr.write("scanner found no VST2 plug-in in %s:\n%s%s" % (plug, sc.stdout, sc.stderr)); return 2
        uid, name, is_inst = m.groups()
        if a.swap_after_scan:
            shutil.copy2(a.swap_after_scan, dst)
            os.utime(dst, (old, old))
        print("scanned: id=%s name=%s instrument=%s" % (uid, name, is_inst))
        evs = []
        if a.notes:
            notes = [int(n) for n in a.notes.split(",") if n]
            off = int(round(a.hold * a.rate))
            evs += [(0, 0x90, n, a.vel) for n in notes] + [(off, 0x80, n, 0) for n in notes]
        if a.events_file: a.events = open(a.events_file).read().strip()
        for e in [e for e in a.events.split(",") if e]:
            t, st, d1, d2 = e.split(":")
            evs.append((int(round(float(t) * a.rate)), int(st, 0), int(d1, 0), int(d2, 0)))
        evs.sort(key=lambda e: e[0])
        tag = os.path.basename(work)
        gen_name = "Events %s" % tag
        scripts = os.path.join(os.environ["HOME"], ".config", "ardour7", "scripts")
        os.makedirs(scripts, exist_ok=True)
        with open(os.path.join(scripts, "events_%s.lua" % tag), "w") as f:
            ccnum, ccper = (int(v) for v in a.cc_stream.split(":")) if a.cc_stream else (0, 0)
            f.write(GEN_TEMPLATE % {"name": gen_name, "events": ",\n".join("\t{ %d, %d, %d, %d }" % e for e in evs), "ccnum": ccnum, "ccperiod": ccper})
        env.update(MODE="create", VST_ID=uid, GEN_NAME=gen_name, PARAMS=a.params, AUTO=a.auto, PRESET=a.preset)
        return run_lua(env, work, out, a)
    else:
        work, out = a.args
        work = os.path.abspath(work); out = os.path.abspath(out)
        env.update(MODE="reopen")
        return run_lua(env, work, out, a)


if __name__ == "__main__":
    sys.exit(main())
