#!/usr/bin/env python3
"""The soak's file check (scripts/soak).

  soak_check.py record HOME STATE     writes the state of every file the designer writes under HOME
  soak_check.py verify HOME STATE     compares with the recorded state: every file holds its old
                                      content or a complete new one; prints one line per problem
                                      and the bundles that changed (for zul-validate), exits 1 on a problem
"""
import hashlib, json, os, plistlib, struct, sys, zlib

def watched(home):
    """Every file under the data folder and the plug-in folder (~/.lv2), and the snapshot."""
    roots = [os.path.join(home, "data", "KORVANDE"), os.path.join(home, ".lv2")]
    files = {}
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    files[os.path.relpath(path, home)] = path
    snap = os.path.join(home, "s.png")
    if os.path.isfile(snap):
        files["s.png"] = snap
    return files

def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()

def complete_png(data):
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return False
    at = 8
    while at + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        end = at + 12 + length
        if end > len(data):
            return False
        if zlib.crc32(data[at + 4:at + 8 + length]) & 0xFFFFFFFF != struct.unpack(">I", data[end - 4:end])[0]:
            return False
        if kind == b"IEND":
            return end == len(data)
        at = end
    return False

def complete(rel, path):
    """Whether a file's content is whole: it parses as what its name says."""
    with open(path, "rb") as f:
        data = f.read()
    name = os.path.basename(rel)
    try:
        if name.endswith(".zul") or name.endswith(".json"):
            value = json.loads(data.decode("utf-8"))
            return isinstance(value, dict)
        if name.endswith(".plist"):
            plistlib.loads(data)
            return True
        if name.endswith(".png"):
            return complete_png(data)
    except Exception:
        return False
    return len(data) > 0  # other files (the executable, signatures): zul-validate checks the bundle

def expected(rel):
    """Files the designer means to leave; others (temporary files of a write cut short) are leftovers."""
    parts = rel.split(os.sep)
    inside = parts[1:] if parts[0] == ".lv2" else parts  # the plug-in folder itself is hidden
    if any(p.startswith(".") for p in inside):
        return False
    if rel == "s.png":
        return True
    if parts[:2] == ["data", "KORVANDE"]:
        return len(parts) == 3 and (parts[2].endswith(".zul") or parts[2].endswith(".lock"))
    return parts[0] == ".lv2" and len(parts) > 1 and parts[1].endswith(".lv2")

def bundle_of(rel):
    parts = rel.split(os.sep)
    if len(parts) > 1 and parts[0] == ".lv2" and parts[1].endswith(".lv2"):
        return os.sep.join(parts[:2])
    return None

def main():
    mode, home, state = sys.argv[1:4]
    files = watched(home)
    if mode == "record":
        with open(state, "w") as f:
            json.dump({rel: digest(path) for rel, path in files.items()}, f)
        return 0
    with open(state) as f:
        before = json.load(f)
    problems, leftovers, changed_bundles = [], [], set()
    for rel in before:
        if rel in files or not expected(rel):
            continue
        bundle = bundle_of(rel)
        if bundle is None:
            problems.append("gone: " + rel)
        elif os.path.isdir(os.path.join(home, bundle)):
            changed_bundles.add(bundle)  # a new version may hold other files: zul-validate judges it
        else:
            problems.append("bundle gone: " + bundle)
    for rel, path in files.items():
        if before.get(rel) == digest(path):
            continue
        if not expected(rel):
            leftovers.append(rel)
            continue
        if not complete(rel, path):
            problems.append("cut: " + rel)
        if bundle_of(rel):
            changed_bundles.add(bundle_of(rel))
    for p in problems:
        print("PROBLEM " + p)
    for l in leftovers:
        print("LEFTOVER " + l)
    for b in sorted(changed_bundles):
        print("BUNDLE " + b)
    return 1 if problems else 0

if __name__ == "__main__":
    sys.exit(main())
