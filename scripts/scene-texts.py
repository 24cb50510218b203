#!/usr/bin/env python3
"""Writes a PO template of the texts the scene files show.

Every "text" field of a component of type "Text" in scenes/*.json and scenes/templates/*.json is
a text a person reads, unless it holds no letter at all (the keypad's digits, the answer's "?").
A web app manifest (*.webmanifest) given among the files adds its "description"; its name is the
game's, which the scenes hold already.
Usage: scene-texts.py OUTPUT.pot SCENE.json... [MANIFEST.webmanifest]
"""
import json
import sys


def shown_texts(node, found):
    if isinstance(node, dict):
        text = node.get("text")
        if node.get("type") == "Text" and isinstance(text, str) and any(c.isalpha() for c in text):
            found.append(text)
        for value in node.values():
            shown_texts(value, found)
    elif isinstance(node, list):
        for value in node:
            shown_texts(value, found)


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + escaped + '"'


def main():
    output, scenes = sys.argv[1], sys.argv[2:]
    places = {}
    for scene in scenes:
        with open(scene, encoding="utf-8") as f:
            source = f.read()
        found = []
        if scene.endswith(".webmanifest"):
            found.append(json.loads(source)["description"])
        else:
            shown_texts(json.loads(source), found)
        for text in found:
            places.setdefault(text, []).append(scene)
    with open(output, "w", encoding="utf-8") as out:
        out.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
        for text, where in places.items():
            out.write("#: " + " ".join(sorted(set(where))) + "\n")
            out.write(f"msgid {po_string(text)}\nmsgstr \"\"\n\n")


if __name__ == "__main__":
    main()
