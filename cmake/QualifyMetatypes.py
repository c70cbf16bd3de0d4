#!/usr/bin/env python3
"""Writes our class names in a library's moc metatypes file with their namespace.

moc records a base class or a property type as the source writes it
("UiLayer", "VideoPlayer*"); Qt 6.4's qmltyperegistrar then finds no type of
that name (ours are "com::fendo::quib::tv::UiLayer") and leaves the base and
the type out of the qmltypes file, so qmllint sees neither. This qualifies
every bare name that is a class declared in src/ before the registrar reads it.

usage: QualifyMetatypes.py METATYPES_JSON SOURCE_DIR
"""
import json
import os
import re
import sys

NAMESPACE = "com::fendo::quib::tv::"


def our_classes(source_dir):
    names = set()
    for root, _, files in os.walk(source_dir):
        for f in files:
            if f.endswith(".h"):
                with open(os.path.join(root, f), encoding="utf-8") as h:
                    names.update(re.findall(r"^(?:class|struct) (\w+)\b[^;]*$", h.read(), re.M))
    return names


def main():
    path, source_dir = sys.argv[1], sys.argv[2]
    names = our_classes(source_dir)
    word = re.compile(r"(?<![\w:])(\w+)")

    def qualify(type_name):
        if not type_name:
            return type_name
        return word.sub(lambda m: NAMESPACE + m.group(1) if m.group(1) in names else m.group(1), type_name)

    with open(path, encoding="utf-8") as f:
        text = f.read()
    if not text.strip():
        return
    data = json.loads(text)
    for unit in data:
        for cls in unit.get("classes", []):
            for base in cls.get("superClasses", []):
                base["name"] = qualify(base.get("name"))
            for prop in cls.get("properties", []):
                prop["type"] = qualify(prop.get("type"))
            for kind in ("signals", "slots", "methods", "constructors"):
                for method in cls.get(kind, []):
                    if "returnType" in method:
                        method["returnType"] = qualify(method["returnType"])
                    for arg in method.get("arguments", []):
                        arg["type"] = qualify(arg.get("type"))
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=4)


if __name__ == "__main__":
    main()
