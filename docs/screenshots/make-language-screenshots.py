#!/usr/bin/env python3
"""Makes the pictures of docs/languages.md: the privacy notice, the grown-ups' gate, the language
choice and the room selection in German, Russian, Greek and Arabic.

Usage (from the repository root, after a build): docs/screenshots/make-language-screenshots.py
[build/debug/tidyhouse]. The game runs headless and is driven through its input script on
standard input, one answer a line; the gate is answered from the question's numbers in the dump,
as a grown-up would answer it.
"""
import json
import subprocess
import sys
import tempfile

GAME = sys.argv[1] if len(sys.argv) > 1 else "build/debug/tidyhouse"
LANGUAGES = ["de", "ru", "el", "ar"]
OUT = "docs/screenshots"


class Game:
    def __init__(self, language, data):
        self.process = subprocess.Popen(
            [GAME, "--headless", "--data-dir", data, "--lang", language, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer.startswith("error"):
            raise SystemExit(f"{line}: {answer}")
        return answer

    def gate_answer(self):
        state = json.loads(self.send("dump"))
        for entry in state["objects"]:
            for behaviour in entry["behaviours"]:
                if behaviour["type"] == "GrownUpsGate":
                    return behaviour["fields"]["first"] * behaviour["fields"]["second"]
        raise SystemExit("no gate in the dump")

    def close(self):
        self.send("quit")
        self.process.wait()


def main():
    for language in LANGUAGES:
        with tempfile.TemporaryDirectory() as data:
            game = Game(language, data)
            game.send("wait 1")
            game.send(f"screenshot {OUT}/notice-{language}.png")
            game.send("click /Privacy Notice/Box/Accept")
            game.send("wait 3.2")
            game.send("click /Canvas/Settings")
            game.send("wait 0.5")
            game.send("click /Canvas/LanguageButton")
            game.send("wait 0.3")
            game.send(f"screenshot {OUT}/gate-{language}.png")
            for digit in str(game.gate_answer()):
                game.send(f"click /Grown-ups Gate/Panel/Box/Key {digit}")
            game.send("click /Grown-ups Gate/Panel/Box/Answer")
            game.send("wait 0.3")
            game.send(f"screenshot {OUT}/language-choice-{language}.png")
            game.send("click /Language Choice/Panel/Box/Close")
            game.send("click /Canvas/Settings")
            game.send("wait 0.5")
            game.send("click /Canvas/Play Button")
            game.send("wait 3")
            game.send(f"screenshot {OUT}/room-selection-{language}.png")
            game.close()


if __name__ == "__main__":
    main()
