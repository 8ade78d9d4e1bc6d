#!/usr/bin/python3
"""Result quality of seamcarve's methods beside the eight retargeting methods people voted on.

For each RetargetMe set (its source at the size people saw, carved to the size of the set's
published results) and for the project's samples, makes the results of seamcarve (gradient
energy, forward energy, the warp, and the combined method where seamcarve has it), of plain
scaling and of liblqr (both through ImageMagick), montages of them, and three measures, each
computed alike on our results and on the published ones:

  lines     long straight segments of the source (OpenCV's line segment detector) followed
            into the result without its map: a segment of the result counts when it lies
            where the source's could have gone and runs the way it could run; the share of
            each source line that still lies on one straight line, weighted by length
  faces     faces the detector finds in the source (the cascade seamcarve uses), each looked
            for in the result at its own proportions, at its size or scaled down as a whole
            to 0.7: the best normalised correlation there (1 = kept as it was); for a
            sample, the object its mask marks
  salient   the same search for small tiles of the whole source, weighted by a saliency map
            (squared, so that what stands out counts most): how much of what stands out is
            still there at its shape

and for each measure its agreement with people's paired choices (votes.tsv): Kendall's tau
per set between the measure's ranking of the eight methods and people's (the share of their
comparisons won in the set), its mean, and the share of the choices (weighted by the people
who made them) that the measure predicts; beside them, what the measures make of known
damage (a centre crop, and the same crop cut into steps). Prints the tables and writes them as
Markdown.

    bench/quality/measure.py [--build build/release] [--retargetme DIR] [--out DIR]
        [--docs DIR]
"""

import argparse
import collections
import math
import multiprocessing
import os
import pathlib
import shutil
import subprocess
import sys

import cv2
import numpy

ROOT = pathlib.Path(__file__).resolve().parents[2]
PUBLISHED = ["MULTIOP", "SV", "CR", "SNS", "SM", "SC", "SCL", "WARP"]
FACE_CASCADE = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml"
# Debian's ImageMagick, asked by its own path so that nothing earlier on the PATH stands in.
CONVERT = "/usr/bin/convert" if pathlib.Path("/usr/bin/convert").exists() else "convert"

# seamcarve's methods by the options that choose them; "combined" is tried once and left out
# when this seamcarve does not know it.
OURS = [
    ("carve", []),
    ("forward", ["--energy", "forward"]),
    ("warp", ["--method", "warp"]),
    ("combined", ["--method", "combined"]),
]
PEERS = ["scale", "lqr"]

# The samples, each at 640 wide (the larger one scaled down to it) carved to about two thirds
# of that, as in the warp's pictures above the tables, with an object marked on it by hand
# (coordinates at 640 wide): the fir tree right of the middle, the large seed head.
SAMPLES = [
    {"name": "aitzgorri", "file": "samples/aitzgorri-640x427.jpg", "scaled": 640, "width": 420,
     "object": "the fir tree",
     "polygon": [(474, 168), (452, 220), (440, 262), (438, 296), (500, 296), (508, 250),
                 (496, 200)]},
    {"name": "dandelions", "file": "samples/dandelions-1920x1080.jpg", "scaled": 640,
     "width": 400, "object": "the seed head", "ellipse": ((188, 115), (100, 90))},
]


class Failure(Exception):
    """What went wrong, in words for the person running the script."""


def fail(message):
    # An exception, not an exit: a job on the pool's processes hands it back to main().
    raise Failure(message)


def read(path):
    if not pathlib.Path(path).is_file():
        fail(f'cannot read "{path}": there is no such file')
    picture = cv2.imread(str(path), cv2.IMREAD_COLOR)
    if picture is None:
        fail(f'cannot read "{path}": it is not a picture OpenCV reads')
    return picture


def run(command):
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"{' '.join(map(str, command))} failed ({done.returncode}): {done.stderr.strip()}")


def seamcarve_knows_combined(seamcarve, picture, folder):
    """True when seamcarve accepts --method combined (a wrong command line exits with 2)."""
    probe = folder / "combined-probe.png"
    width = read(picture).shape[1]       # asked as the results are: by the width wanted
    done = subprocess.run([str(seamcarve), str(picture), str(probe), "--width", str(width - 1),
                           "--method", "combined"], capture_output=True, text=True)
    probe.unlink(missing_ok=True)
    if done.returncode == 2:
        return False
    if done.returncode != 0:
        fail(f"seamcarve --method combined failed ({done.returncode}): {done.stderr.strip()}")
    return True


def make_results(seamcarve, source, width, height, folder, methods, protect=None):
    """Writes our results of source at width x height into folder; returns {method: path}."""
    folder.mkdir(parents=True, exist_ok=True)
    paths = {}
    for name, options in OURS:
        if name not in methods:
            continue
        paths[name] = folder / f"{name}.png"
        run([seamcarve, source, paths[name], "--width", width, "--height", height, *options])
    if protect is not None:
        paths["forward+mask"] = folder / "forward-protected.png"
        run([seamcarve, source, paths["forward+mask"], "--width", width, "--height", height,
             "--energy", "forward", "--protect", protect])
    # "!" asks for exactly this size; without it ImageMagick keeps the proportions. convert
    # writes in place, so it writes beside the result and the whole file is renamed over it.
    for name, operation in (("scale", "-resize"), ("lqr", "-liquid-rescale")):
        paths[name] = folder / f"{name}.png"
        partial = folder / f".{name}.partial.png"
        run([CONVERT, source, operation, f"{width}x{height}!", partial])
        partial.replace(paths[name])
    return paths


# ---- The geometry every measure shares ------------------------------------------------------
# Every method here narrows (or, set 23, lowers) the picture: a source pixel at column x can
# only land between column x - (W - W') and column x, and near its own row. Measures work on
# pictures turned so that the change is always in the width.

class Frame:
    def __init__(self, source, result):
        self.turned = result.shape[1] == source.shape[1] and result.shape[0] != source.shape[0]
        self.source = source.transpose(1, 0, 2).copy() if self.turned else source
        self.result = result.transpose(1, 0, 2).copy() if self.turned else result
        # The searches compare brightness: a third of the work of colour, and tiles differ
        # in their shapes more than in their hues.
        self.source_grey = cv2.cvtColor(self.source, cv2.COLOR_BGR2GRAY).astype(numpy.float32)
        self.result_grey = cv2.cvtColor(self.result, cv2.COLOR_BGR2GRAY).astype(numpy.float32)
        height, width = self.source.shape[:2]
        self.shrink = width - self.result.shape[1]           # columns gone
        self.ratio = self.result.shape[1] / width
        self.row_scale = self.result.shape[0] / height       # 1 for every method here
        self.slack = 3 + 0.01 * height                       # what resampling moves
        # Warps that scale an object as a whole (SNS, SV) move it up or down as well: a row
        # may land up to this far from where it was.
        self.reach = self.slack + 0.12 * height


def detect_segments(picture, shortest):
    grey = cv2.cvtColor(picture, cv2.COLOR_BGR2GRAY)
    found = cv2.createLineSegmentDetector().detect(grey)[0]
    if found is None:
        return numpy.zeros((0, 4))
    segments = found.reshape(-1, 4).astype(float)
    lengths = numpy.hypot(segments[:, 2] - segments[:, 0], segments[:, 3] - segments[:, 1])
    return segments[lengths >= shortest]


def x_at(segment, y):
    x0, y0, x1, y1 = segment
    return x0 + (x1 - x0) * (y - y0) / (y1 - y0)


def by_rows(segment):
    x0, y0, x1, y1 = segment
    return (x0, y0, x1, y1) if y0 <= y1 else (x1, y1, x0, y0)


def by_columns(segment):
    x0, y0, x1, y1 = segment
    return (x0, y0, x1, y1) if x0 <= x1 else (x1, y1, x0, y0)


def union_length(intervals):
    total, end = 0.0, -math.inf
    for low, high in sorted(intervals):
        if high > end:
            total += high - max(low, end)
            end = high
    return total


def distance_to_line(segment, point):
    x0, y0, x1, y1 = segment
    length = math.hypot(x1 - x0, y1 - y0)
    return abs((x1 - x0) * (point[1] - y0) - (y1 - y0) * (point[0] - x0)) / length


def collinear(best, other):
    return all(distance_to_line(best, point) <= 1.5 for point in (other[:2], other[2:]))


def line_kept(line, found, frame):
    """The share of the source's line that one straight line of the result still holds."""
    x0, y0, x1, y1 = by_rows(line)
    if y1 - y0 >= 8:
        # Steep enough that rows tell how much of it a segment covers: narrowing keeps the
        # rows, or moves them a little. Its slope (columns a row) may shrink by the local
        # narrowing, or grow a little where a warp widens.
        slope = (x1 - x0) / (y1 - y0)
        low, high = min(0, 1.25 * slope) - 0.06, max(0, 1.25 * slope) + 0.06
        matched = []
        for candidate in found:
            qx0, qy0, qx1, qy1 = by_rows(candidate)
            qy0, qy1 = qy0 / frame.row_scale, qy1 / frame.row_scale
            if qy1 - qy0 < 4 or not low <= (qx1 - qx0) / (qy1 - qy0) <= high:
                continue
            if qy0 < y0 - frame.reach or qy1 > y1 + frame.reach:
                continue
            # Its columns, at the source's rows nearest to its own, within the narrowing's
            # reach; a row that moved moves the expected column by the slope.
            q = (qx0, qy0, qx1, qy1)
            loose = frame.slack + frame.reach * abs(slope)
            if all(x_at(line, y) - frame.shrink - loose <= x_at(q, y) <= x_at(line, y) + loose
                   for y in (min(max(qy0, y0), y1), max(min(qy1, y1), y0))):
                matched.append((q, (qy0, qy1)))
        if not matched:
            return 0.0
        best = max(matched, key=lambda m: m[1][1] - m[1][0])[0]
        spans = [span for q, span in matched if collinear(best, q)]
        return min(1.0, union_length(spans) / (y1 - y0))
    # Nearly level: every row keeps its pixels' order, so such a line stays level and only
    # gets shorter; it counts as kept when it is as long as uniform scaling would leave it.
    x0, y0, x1, y1 = by_columns(line)
    slope = (y1 - y0) / (x1 - x0)
    low, high = min(0, 4 * slope) - 0.05, max(0, 4 * slope) + 0.05
    matched = []
    for candidate in found:
        qx0, qy0, qx1, qy1 = by_columns(candidate)
        qy0, qy1 = qy0 / frame.row_scale, qy1 / frame.row_scale
        if qx1 - qx0 < 4 or not low <= (qy1 - qy0) / (qx1 - qx0) <= high:
            continue
        if not (min(y0, y1) - frame.reach <= (qy0 + qy1) / 2 <= max(y0, y1) + frame.reach):
            continue
        if qx0 < x0 - frame.shrink - frame.slack or qx1 > x1 + frame.slack:
            continue
        matched.append(((qx0, qy0, qx1, qy1), (qx0, qx1)))
    if not matched:
        return 0.0
    best = max(matched, key=lambda m: m[1][1] - m[1][0])[0]
    spans = [span for q, span in matched if collinear(best, q)]
    return min(1.0, union_length(spans) / (frame.ratio * (x1 - x0)))


def lines_measure(source, result):
    frame = Frame(source, result)
    shortest = max(30.0, 0.06 * max(frame.source.shape[:2]))
    lines = detect_segments(frame.source, shortest)
    found = detect_segments(frame.result, 8.0)
    if len(lines) == 0:
        return None
    lengths = numpy.hypot(lines[:, 2] - lines[:, 0], lines[:, 3] - lines[:, 1])
    kept = numpy.array([line_kept(line, found, frame) for line in lines])
    return float((kept * lengths).sum() / lengths.sum())


# ---- Shapes kept: a part of the source looked for, unsqueezed, where it could have gone -------

SCALES = (1.0, 0.9, 0.8, 0.7)      # a part scaled down as a whole keeps its shape


def kept_at_shape(frame, box):
    """The best normalised correlation of the source's box in the result, at its own
    proportions and at most 0.7 of its size smaller, where it could have gone."""
    x, y, width, height = box
    template = frame.source_grey[y:y + height, x:x + width]
    top = max(0, int(y * frame.row_scale - frame.reach))
    bottom = min(frame.result.shape[0], int(math.ceil((y + height) * frame.row_scale
                                                       + frame.reach)))
    left = max(0, int(x - frame.shrink - frame.slack))
    right = min(frame.result.shape[1], int(math.ceil(x + width + frame.slack)))
    band = frame.result_grey[top:bottom, left:right]
    if float(template.std()) < 4.0:
        # A flat tile correlates with anything or nothing; ask for the same colour instead.
        if band.shape[0] < height or band.shape[1] < width:
            return 0.0
        difference = cv2.matchTemplate(band, template, cv2.TM_SQDIFF)
        return 1.0 if difference.min() / template.size < 64.0 else 0.0
    best = 0.0
    for scale in SCALES:
        size = (max(1, round(width * scale)), max(1, round(height * scale)))
        scaled = template if scale == 1.0 else cv2.resize(template, size,
                                                          interpolation=cv2.INTER_AREA)
        if band.shape[0] < size[1] or band.shape[1] < size[0]:
            continue      # no room left for it at this size
        score = cv2.matchTemplate(band, scaled, cv2.TM_CCOEFF_NORMED)
        best = max(best, float(numpy.nan_to_num(score).max()))
    return min(best, 1.0)


def find_faces(picture):
    grey = cv2.equalizeHist(cv2.cvtColor(picture, cv2.COLOR_BGR2GRAY))
    detector = cv2.CascadeClassifier(FACE_CASCADE)
    if detector.empty():
        fail(f'cannot load the face detector "{FACE_CASCADE}" (Debian package opencv-data)')
    found = detector.detectMultiScale(grey, 1.1, 4, 0, (24, 24))
    return [tuple(int(v) for v in box) for box in found]


def turn_box(box, frame):
    x, y, width, height = box
    return (y, x, height, width) if frame.turned else box


def boxes_measure(source, result, boxes):
    if not boxes:
        return None
    frame = Frame(source, result)
    return float(numpy.mean([kept_at_shape(frame, turn_box(box, frame)) for box in boxes]))


def saliency(picture, cell):
    """Where the picture stands out: its blurred detail, and its colour's distance from the
    mean colour, each normalised by its 98th percentile, averaged."""
    grey = cv2.cvtColor(picture, cv2.COLOR_BGR2GRAY).astype(numpy.float32)
    detail = cv2.GaussianBlur(numpy.hypot(cv2.Sobel(grey, cv2.CV_32F, 1, 0),
                                          cv2.Sobel(grey, cv2.CV_32F, 0, 1)), (0, 0), cell / 2)
    lab = cv2.GaussianBlur(cv2.cvtColor(picture, cv2.COLOR_BGR2LAB).astype(numpy.float32),
                           (0, 0), cell / 4)
    colour = numpy.linalg.norm(lab - lab.reshape(-1, 3).mean(axis=0), axis=2)
    halves = [numpy.clip(half / max(float(numpy.percentile(half, 98)), 1e-6), 0, 1)
              for half in (detail, colour)]
    return (halves[0] + halves[1]) / 2


def salient_measure(source, result):
    frame = Frame(source, result)
    height, width = frame.source.shape[:2]
    cell = max(12, round(min(height, width) / 16))
    weights = saliency(frame.source, cell)
    total = kept = 0.0
    for y in range(0, height - cell + 1, cell):
        for x in range(0, width - cell + 1, cell):
            weight = float(weights[y:y + cell, x:x + cell].mean()) ** 2
            if weight >= 0.01:           # a tenth of full saliency or less: not worth a search
                total += weight
                kept += weight * kept_at_shape(frame, (x, y, cell, cell))
    return kept / total


# ---- Agreement with people -----------------------------------------------------------------

def kendall_tau(first, second):
    """Kendall's tau-b (ties counted as neither agreeing nor disagreeing)."""
    concordant = discordant = first_ties = second_ties = 0
    for i in range(len(first)):
        for j in range(i + 1, len(first)):
            a, b = numpy.sign(first[i] - first[j]), numpy.sign(second[i] - second[j])
            if a == 0 and b == 0:
                continue
            if a == 0:
                first_ties += 1
            elif b == 0:
                second_ties += 1
            elif a == b:
                concordant += 1
            else:
                discordant += 1
    denominator = math.sqrt((concordant + discordant + first_ties)
                            * (concordant + discordant + second_ties))
    return (concordant - discordant) / denominator if denominator else 0.0


def read_votes(path):
    if not path.is_file():
        fail(f'cannot read "{path}": there is no such file (name the RetargetMe folder with '
             '--retargetme)')
    votes = []
    with open(path) as lines:
        header = lines.readline().split()
        if header != ["set", "chosen", "over", "people"]:
            fail(f'"{path}" is not a votes table: its header should be set, chosen, over, people')
        for line in lines:
            if line.strip():
                choice, chosen, over, people = line.split()
                votes.append((choice, chosen, over, int(people)))
    return votes


def people_shares(votes, choice):
    won, seen = collections.Counter(), collections.Counter()
    for set_name, chosen, over, people in votes:
        if set_name == choice:
            won[chosen] += people
            seen[chosen] += people
            seen[over] += people
    return {method: won[method] / seen[method] for method in PUBLISHED if seen[method]}


def majority_share(votes):
    """The share of choices that each pair's majority makes: the most any measure, which
    gives one answer a pair, can predict."""
    pairs = collections.defaultdict(collections.Counter)
    for set_name, chosen, over, people in votes:
        pairs[(set_name, frozenset((chosen, over)))][chosen] += people
    return sum(max(c.values()) for c in pairs.values()) / sum(v[3] for v in votes)


def agreement(scores, votes, sets):
    """Per set tau, their mean, and the share of choices predicted (a tie counts half)."""
    taus = {}
    predicted = weight = 0.0
    for choice in sets:
        measured = scores.get(choice, {})
        if any(measured.get(method) is None for method in PUBLISHED):
            continue
        shares = people_shares(votes, choice)
        taus[choice] = kendall_tau([measured[m] for m in PUBLISHED], [shares[m] for m in PUBLISHED])
        for set_name, chosen, over, people in votes:
            if set_name != choice:
                continue
            difference = measured[chosen] - measured[over]
            predicted += people * (1.0 if difference > 0 else 0.5 if difference == 0 else 0.0)
            weight += people
    if not taus:
        return None
    return taus, float(numpy.mean(list(taus.values()))), predicted / weight


# ---- Montages --------------------------------------------------------------------------------

def montage(tiles, path, height, widest, quality, outline=None):
    """Tiles of the same height in rows at most widest wide, each labelled under it."""
    label_height, gap = 22, 6
    shown = []
    for index, (label, picture) in enumerate(tiles):
        scale = height / picture.shape[0]
        width = max(1, round(picture.shape[1] * scale))
        tile = cv2.resize(picture, (width, height), interpolation=cv2.INTER_AREA)
        if index == 0 and outline is not None:
            cv2.polylines(tile, [numpy.round(outline * scale).astype(numpy.int32)], True,
                          (0, 220, 0), 1, cv2.LINE_AA)
        labelled = numpy.full((height + label_height, width, 3), 255, numpy.uint8)
        labelled[:height] = tile
        cv2.putText(labelled, label, (2, height + 16), cv2.FONT_HERSHEY_SIMPLEX, 0.45,
                    (0, 0, 0), 1, cv2.LINE_AA)
        shown.append(labelled)
    rows, row = [], []
    for tile in shown:
        if row and sum(t.shape[1] + gap for t in row) + tile.shape[1] > widest:
            rows.append(row)
            row = []
        row.append(tile)
    rows.append(row)
    width = max(sum(t.shape[1] + gap for t in r) - gap for r in rows)
    sheet = numpy.full((len(rows) * (height + label_height + gap) - gap, width, 3), 255,
                       numpy.uint8)
    for number, r in enumerate(rows):
        x = 0
        for tile in r:
            y = number * (height + label_height + gap)
            sheet[y:y + tile.shape[0], x:x + tile.shape[1]] = tile
            x += tile.shape[1] + gap
    partial = path.with_name(f".{path.stem}.partial{path.suffix}")
    if not cv2.imwrite(str(partial), sheet, [cv2.IMWRITE_JPEG_QUALITY, quality]):
        partial.unlink(missing_ok=True)
        fail(f'cannot write the montage "{path}"')
    partial.replace(path)


# ---- Tables ----------------------------------------------------------------------------------

def write_whole(path, text):
    """Writes text to path through a file beside it, so that a failure leaves the old one."""
    partial = path.with_name(f".{path.name}.partial")
    try:
        partial.write_text(text)
        partial.replace(path)
    except OSError as error:
        partial.unlink(missing_ok=True)
        fail(f'cannot write "{path}": {error.strerror}')


def cell(value):
    return "—" if value is None else f"{value:.2f}"


def markdown_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def mean_of(values):
    present = [v for v in values if v is not None]
    return float(numpy.mean(present)) if present else None


# ---- Known damage: what the measures make of a centre crop, and of the same crop in steps -----

def centre_crop(picture, width, height):
    top, left = (picture.shape[0] - height) // 2, (picture.shape[1] - width) // 2
    return picture[top:top + height, left:left + width].copy()


def in_steps(picture, lowered):
    """Every other band of 10 rows moved 4 columns right (columns and rows swapped when the
    picture was lowered): each steep line becomes a staircase, nothing else changes."""
    turned = picture.transpose(1, 0, 2).copy() if lowered else picture.copy()
    for top in range(10, turned.shape[0], 20):
        turned[top:top + 10] = numpy.roll(turned[top:top + 10], 4, axis=1)
    return turned.transpose(1, 0, 2).copy() if lowered else turned


def run_job(job):
    function, arguments = job
    return function(*arguments)


def measure_set(seamcarve, retargetme, out, choice, methods):
    """Our results of one RetargetMe set, its montage, and every measure of every result."""
    folder = retargetme / choice
    source = read(folder / "src.jpg")
    published = {method: read(folder / f"{method}.jpg") for method in PUBLISHED}
    height, width = published["SC"].shape[:2]
    paths = make_results(seamcarve, folder / "src.jpg", width, height, out / "results" / choice,
                         methods)
    ours = methods + PEERS
    results = {**published, **{name: read(paths[name]) for name in ours}}
    crop = centre_crop(source, width, height)
    results["crop"] = crop
    results["crop in steps"] = in_steps(crop, height != source.shape[0])
    faces = find_faces(source)
    found = {"lines": {}, "faces": {}, "salient": {}}
    for method, result in results.items():
        found["lines"][method] = lines_measure(source, result)
        found["faces"][method] = boxes_measure(source, result, faces)
        found["salient"][method] = salient_measure(source, result)
    tiles = [(f"set {choice}, source", source)] + [(m, published[m]) for m in PUBLISHED]
    tiles += [(f"ours: {name}", results[name]) for name in ours]
    montage(tiles, out / "montages" / f"set-{choice}.jpg", 220, 1700, 88)
    print(f"set {choice}: {source.shape[1]} x {source.shape[0]} to {width} x {height}, "
          f"{len(faces)} faces", flush=True)
    return found


def measure_sample(seamcarve, out, sample, methods):
    """Our results of a sample, with its object protected too, their montage and measures."""
    folder = out / "results" / sample["name"]
    folder.mkdir(parents=True, exist_ok=True)
    source_path = ROOT / sample["file"]
    source = read(source_path)
    if source.shape[1] != sample["scaled"]:
        # Measured where the other pictures are, about 640 wide: the searches' cost grows
        # with the picture and their tolerances are set in pixels.
        source_path = folder / "source.png"
        size = (sample["scaled"], round(source.shape[0] * sample["scaled"] / source.shape[1]))
        cv2.imwrite(str(source_path), cv2.resize(source, size, interpolation=cv2.INTER_AREA))
        source = read(source_path)
    mask = numpy.zeros(source.shape[:2], numpy.uint8)
    if "polygon" in sample:
        outline = numpy.array(sample["polygon"], numpy.float64)
        cv2.fillPoly(mask, [outline.astype(numpy.int32)], 255)
    else:
        (cx, cy), (rx, ry) = sample["ellipse"]
        cv2.ellipse(mask, (cx, cy), (rx, ry), 0, 0, 360, 255, -1)
        contours = cv2.findContours(mask, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_SIMPLE)[0]
        outline = contours[0].reshape(-1, 2).astype(numpy.float64)
    mask_path = folder / "mask.png"
    cv2.imwrite(str(mask_path), mask)
    box = cv2.boundingRect(mask)
    paths = make_results(seamcarve, source_path, sample["width"], source.shape[0], folder,
                         methods, protect=mask_path)
    names = methods + ["forward+mask"] + PEERS
    results = {name: read(paths[name]) for name in names}
    faces = find_faces(source)
    found = {name: {"lines": lines_measure(source, result),
                    "faces": boxes_measure(source, result, faces),
                    "object": boxes_measure(source, result, [box]),
                    "salient": salient_measure(source, result)}
             for name, result in results.items()}
    tiles = [(f"{sample['name']}, {sample['object']} marked", source)]
    tiles += [(name, results[name]) for name in names]
    montage(tiles, out / "montages" / f"quality-montage-{sample['name']}.jpg", 150, 1000, 80,
            outline)
    print(f"{sample['name']}: {source.shape[1]} x {source.shape[0]} to {sample['width']}, "
          f"{len(faces)} faces", flush=True)
    return found


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--build", default=ROOT / "build/release", type=pathlib.Path)
    arguments.add_argument("--retargetme", default=pathlib.Path("/work/shared/retargetme"),
                           type=pathlib.Path)
    arguments.add_argument("--out", type=pathlib.Path, help="default: BUILD/quality")
    arguments.add_argument("--docs", type=pathlib.Path,
                           help="also write the samples' montages and the tables into this "
                                "folder's quality.md, between its markers")
    options = arguments.parse_args()
    seamcarve = options.build / "tools/seamcarve/seamcarve"
    if not seamcarve.is_file():
        fail(f'no seamcarve at "{seamcarve}": build it first (cmake --build --preset release)')
    if shutil.which(CONVERT) is None:
        fail("ImageMagick's convert is missing: install imagemagick (scripts/install-deps.sh)")
    out = options.out or options.build / "quality"
    out.mkdir(parents=True, exist_ok=True)
    votes = read_votes(options.retargetme / "votes.tsv")
    sets = sorted({v[0] for v in votes}, key=int)

    methods = [name for name, _ in OURS]
    if not seamcarve_knows_combined(seamcarve, ROOT / SAMPLES[0]["file"], out):
        methods.remove("combined")
        print("seamcarve has no --method combined: its column is left out")
    ours = methods + PEERS
    measures = ["lines", "faces", "salient"]
    (out / "montages").mkdir(exist_ok=True)

    # One job a set or sample, on as many processes as there are processors (at most six:
    # the machine is shared, and seamcarve takes threads of its own).
    jobs = [(measure_set, (seamcarve, options.retargetme, out, choice, methods))
            for choice in sets]
    jobs += [(measure_sample, (seamcarve, out, sample, methods)) for sample in SAMPLES]
    with multiprocessing.Pool(min(6, len(os.sched_getaffinity(0)))) as pool:
        done = pool.map(run_job, jobs)
    scores = {measure: {} for measure in measures}      # measure -> set -> method -> value
    for choice, found in zip(sets, done):
        for measure in measures:
            scores[measure][choice] = found[measure]
    sample_scores = {sample["name"]: found for sample, found in zip(SAMPLES, done[len(sets):])}
    sample_montages = [out / "montages" / f"quality-montage-{sample['name']}.jpg"
                       for sample in SAMPLES]

    # The tables.
    titles = {"lines": "Straight lines kept (share of the source's long lines' length)",
              "faces": "Faces kept at their shape (correlation, sets where a face is found)",
              "salient": "Salient tiles kept at their shape (saliency-weighted correlation)"}
    columns = PUBLISHED + ours
    parts = []
    for measure in measures:
        rows = []
        for choice in sets:
            if all(scores[measure][choice][m] is None for m in columns):
                continue
            rows.append([choice] + [cell(scores[measure][choice][m]) for m in columns])
        if not rows:
            parts.append(f"**{titles[measure]}**: nothing to measure, the detector finds no "
                         "face in any set.")
            continue
        rows.append(["mean"] + [cell(mean_of([scores[measure][c][m] for c in sets]))
                                for m in columns])
        parts.append(f"**{titles[measure]}**\n\n" + markdown_table(["set"] + columns, rows))

    agreement_rows, tau_rows = [], []
    for measure in measures:
        found = agreement(scores[measure], votes, sets)
        if found is None:
            agreement_rows.append([measure, "0", "—", "—", "—"])
            continue
        taus, mean_tau, predicted = found
        agreement_rows.append([measure, str(len(taus)), f"{mean_tau:+.2f}",
                               f"{min(taus.values()):+.2f} to {max(taus.values()):+.2f}",
                               f"{predicted:.2f}"])
        tau_rows.append([measure] + [f"{taus[c]:+.2f}" if c in taus else "—" for c in sets])
    known_rows = []
    for measure in ("lines", "salient"):
        known_rows.append([measure] + [cell(mean_of([scores[measure][c][m] for c in sets]))
                                       for m in ("crop", "crop in steps", "SCL", "scale")])
    parts.append("**Known damage** (means over the sets: a centre crop to the set's size, the "
                 "same crop with every other band of 10 rows moved 4 columns, and scaling)\n\n"
                 + markdown_table(["measure", "centre crop", "the crop in steps",
                                   "scaling (SCL)", "scaling (ours)"], known_rows))
    agreement_rows.append(["each pair's majority", str(len(sets)), "", "",
                           f"{majority_share(votes):.2f}"])
    parts.append("**Agreement with people**\n\n" + markdown_table(
        ["measure", "sets", "mean tau", "tau per set, range", "choices predicted"],
        agreement_rows))
    parts.append("**Kendall tau per set**\n\n" + markdown_table(["measure"] + sets, tau_rows))
    people_rows = []
    for choice in sets:
        shares = people_shares(votes, choice)
        people_rows.append([choice] + [cell(shares.get(m)) for m in PUBLISHED])
    parts.append("**People's share of comparisons won**\n\n"
                 + markdown_table(["set"] + PUBLISHED, people_rows))
    sample_rows = []
    for sample in SAMPLES:
        for name, values in sample_scores[sample["name"]].items():
            sample_rows.append([sample["name"], name] + [cell(values[k]) for k in
                                                         ("lines", "object", "salient")])
    parts.append("**The samples** (object: the marked object kept at its shape)\n\n"
                 + markdown_table(["sample", "method", "lines", "object", "salient"],
                                  sample_rows))
    tables = "\n\n".join(parts) + "\n"
    write_whole(out / "quality-tables.md", tables)
    print()
    print(tables)
    print(f"results, montages and quality-tables.md in {out}")

    if options.docs is not None:
        document = options.docs / "quality.md"
        text = document.read_text()
        start, end = "<!-- measured tables -->", "<!-- end of the measured tables -->"
        if start not in text or end not in text:
            fail(f'"{document}" has no "{start}" and "{end}" markers to put the tables between')
        before, rest = text.split(start, 1)
        after = rest.split(end, 1)[1]
        for path in sample_montages:
            partial = options.docs / f".{path.name}.partial"
            shutil.copyfile(path, partial)
            partial.replace(options.docs / path.name)
        write_whole(document, before + start + "\n\n" + tables + "\n" + end + after)
        print(f"tables written into {document}, the samples' montages into {options.docs}")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"measure.py: {failure}", file=sys.stderr)
        sys.exit(1)
