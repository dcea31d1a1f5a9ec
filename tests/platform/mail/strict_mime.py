"""Reads one mail message as a strict standard reader does (Python's email package with its
current policy) and prints what it found as JSON: every defect the parser noted, the decoded
headers, each leaf part with its type and file name, and the longest header line."""

import email
import json
import sys
from email import policy


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    message = email.message_from_bytes(raw, policy=policy.default)
    defects = []
    longest = 0
    parts = []
    for number, part in enumerate(message.walk()):
        defects += ["part %d: %r" % (number, d) for d in part.defects]
        for name, value in part.raw_items():
            for line in (name + ": " + str(value)).split("\n"):
                longest = max(longest, len(line.rstrip("\r").encode("utf-8")))
        for name in set(part.keys()):
            for header in part.get_all(name, []):
                defects += ["part %d, %s: %r" % (number, name, d)
                            for d in getattr(header, "defects", [])]
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "type": part.get_content_type(),
            "disposition": part.get_content_disposition(),
            "filename": part.get_filename(),
            "size": len(payload),
        })
    print(json.dumps({
        "defects": defects,
        "subject": str(message.get("subject", "")),
        "from": str(message.get("from", "")),
        "to": str(message.get("to", "")),
        "cc": str(message.get("cc", "")),
        "parts": parts,
        "longest_header_line": longest,
    }, ensure_ascii=False))


if __name__ == "__main__":
    main()
