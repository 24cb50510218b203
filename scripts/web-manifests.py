#!/usr/bin/env python3
"""Writes the page's install manifest in every language of the catalogs.

Usage: web-manifests.py MANIFEST.webmanifest PO_DIR OUT_DIR
OUT_DIR gets manifest.webmanifest (English) and manifest.<code>.webmanifest for every code of
PO_DIR/LINGUAS, each with its "lang", its "dir" and its translated "description" (the name is the
game's in every language); the page links the one of the browser's first language it ships.
Catalogs are read as scripts/update-po writes them (no line wrapping).
"""
import json
import os
import sys

RIGHT_TO_LEFT = {"ar"}


def unquote(text):
    return json.loads(text)  # a PO string without wrapping is a JSON string


def translations(po_file):
    found = {}
    msgid = None
    with open(po_file, encoding="utf-8") as po:
        for line in po:
            if line.startswith("msgid "):
                msgid = unquote(line[6:].strip())
            elif line.startswith("msgstr ") and msgid:
                text = unquote(line[7:].strip())
                if text:
                    found[msgid] = text
                msgid = None
    return found


def main():
    template, po_dir, out_dir = sys.argv[1:4]
    with open(template, encoding="utf-8") as f:
        english = json.load(f)
    with open(os.path.join(po_dir, "LINGUAS"), encoding="utf-8") as f:
        codes = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    os.makedirs(out_dir, exist_ok=True)
    manifests = {"": dict(english, lang="en", dir="ltr")}
    for code in codes:
        words = translations(os.path.join(po_dir, code + ".po"))
        manifest = dict(english)
        manifest["description"] = words.get(english["description"], english["description"])
        manifest["lang"] = code.replace("_", "-")
        manifest["dir"] = "rtl" if code in RIGHT_TO_LEFT else "ltr"
        manifests["." + code] = manifest
    for suffix, manifest in manifests.items():
        with open(os.path.join(out_dir, f"manifest{suffix}.webmanifest"), "w",
                  encoding="utf-8") as out:
            json.dump(manifest, out, ensure_ascii=False, indent=2)
            out.write("\n")


if __name__ == "__main__":
    main()
