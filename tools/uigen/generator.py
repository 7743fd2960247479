"""The command line shared by the asset generators in tools/uigen and tools/layouts.

Every generator takes `--out ASSETS_DIR` (default: this repository's assets/) and writes its files
under it, at the paths it lists: `run(__doc__, [("Scenes/Home.json", json_file(home)), ...])`.
The files are built in parallel worker processes (the sprites are slow to sample), then written in
the order listed. Any failure is a message on stderr and a non-zero exit, with nothing half-written.
"""
import argparse
import json
import multiprocessing
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")


class GeneratorError(Exception):
    """Bad input to a generator: the message says what and where."""


def json_file(build, **dump_options):
    """An output whose content is the JSON document build() returns, indented by one."""
    def content():
        return (json.dumps(build(), indent=1, **dump_options) + "\n").encode("utf-8")
    return content


def png_file(size, draw, *args):
    """An output whose content is a size x size RGBA picture of the rows draw(*args) returns."""
    def content():
        from make_hud_sprites import png_bytes
        return png_bytes(size, draw(*args))
    return content


# The outputs of the running generator: worker processes inherit the list (fork) and are sent
# indices, since the content functions are closures that cannot be pickled.
_OUTPUTS = []


def _build(index):
    rel, content = _OUTPUTS[index]
    data = content()
    if not isinstance(data, bytes):
        raise GeneratorError(f"{rel}: the generator gave {type(data).__name__}, not bytes")
    return rel, data


def _write(path, data):
    # Through a temporary file in the same folder, so that a failed run never leaves half a file.
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".gen-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def parse_out(description, argv=None):
    """The assets folder named by --out (created when missing)."""
    parser = argparse.ArgumentParser(description=(description or "").strip().splitlines()[0])
    parser.add_argument("--out", metavar="ASSETS_DIR", default=ASSETS,
                        help="the assets folder to write into (default: %(default)s)")
    args = parser.parse_args(argv)
    if os.path.exists(args.out) and not os.path.isdir(args.out):
        parser.error(f"--out {args.out}: not a folder")
    return args.out


def run(description, outputs, argv=None):
    """Writes every (path under the assets folder, content()) of outputs; exits 1 on a failure."""
    out = parse_out(description, argv)
    name = os.path.basename(sys.argv[0])
    paths = [rel for rel, _ in outputs]
    if len(set(paths)) != len(paths):
        sys.exit(f"{name}: a file is listed twice: {sorted(p for p in paths if paths.count(p) > 1)}")
    try:
        _OUTPUTS[:] = outputs
        workers = min(len(outputs), os.cpu_count() or 1, 4)
        if workers > 1:
            with multiprocessing.get_context("fork").Pool(workers) as pool:
                built = pool.map(_build, range(len(outputs)), chunksize=1)
        else:
            built = [_build(i) for i in range(len(outputs))]
        for rel, data in built:
            _write(os.path.join(out, rel), data)
            print("wrote", rel)
    except (GeneratorError, OSError, ValueError, KeyError) as e:
        sys.exit(f"{name}: {e}")
