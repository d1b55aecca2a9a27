#!/usr/bin/env python3
"""Makes side-scenery variants of a map background tile for windows wider than the map.

Every decoration of the tile (grass patches, tufts, flowers, ponds, trees, rocks) keeps its
drawing but moves to a new place drawn from a seeded generator, so that the columns beside the map
show the same kind of land without repeating or mirroring the map's own picture. Large pieces
(ponds, trees, rocks: the transformed groups) keep apart from each other and are drawn from the
top of the tile down, so lower ones stand in front.

    scatter.py TILE.svg OUT_PREFIX COUNT     writes OUT_PREFIX1.svg ... OUT_PREFIXCOUNT.svg
    scatter.py --inset TILE.svg              moves the tile's pieces that its side edges would cut
                                             inwards, in place (a side column now meets the map's
                                             column: a piece cut by the seam would show as half)
"""
import random
import re
import sys
import xml.etree.ElementTree as ET

WIDTH, HEIGHT = 1080, 1920
SMALL_MARGIN, LARGE_MARGIN, LARGE_SPACING = 40, 150, 230


SVG = 'http://www.w3.org/2000/svg'


def anchor(element):
    """The element's first coordinate pair: its translate, centre, first point or corner."""
    transform = element.get('transform', '')
    m = re.search(r'translate\(([-\d.]+)[ ,]+([-\d.]+)\)', transform)
    if m:
        return float(m.group(1)), float(m.group(2))
    for x, y in (('cx', 'cy'), ('x', 'y')):
        if element.get(x) is not None and element.get(y) is not None:
            return float(element.get(x)), float(element.get(y))
    m = re.search(r'([-\d.]+)[ ,]+([-\d.]+)', element.get('d', '') or element.get('points', ''))
    if m:
        return float(m.group(1)), float(m.group(2))
    for child in element:
        found = anchor(child)
        if found:
            return found
    return None


def extent(element):
    """Half the width of a piece, roughly: a group's drawing or an ellipse's radius."""
    if element.tag == '{%s}ellipse' % SVG:
        return float(element.get('rx', 0))
    if element.tag == '{%s}g' % SVG and 'transform' in element.attrib:
        m = re.search(r'scale\(([-\d.]+)', element.get('transform'))
        return 125 * (float(m.group(1)) if m else 1)
    return 30


def margin_for(element, is_large):
    return max(LARGE_MARGIN if is_large else SMALL_MARGIN, extent(element) + 8)


def inset(tile):
    ET.register_namespace('', SVG)
    tree = ET.parse(tile)
    root = tree.getroot()
    shapes = [c for c in root if c.tag not in ('{%s}title' % SVG, '{%s}defs' % SVG)]
    for element in shapes[1:]:
        at = anchor(element)
        if at is None:
            continue
        half = extent(element) + 8
        shift = max(0, half - at[0]) - max(0, at[0] + half - WIDTH)
        if shift == 0:
            continue
        index = list(root).index(element)
        root.remove(element)
        moved = ET.Element('{%s}g' % SVG, {'transform': 'translate(%.0f 0)' % shift})
        moved.append(element)
        root.insert(index, moved)
    ET.indent(root)
    tree.write(tile, encoding='unicode')


def scatter(elements, rng):
    small, large, placed = [], [], []
    for element in elements:
        at = anchor(element)
        if at is None:
            small.append(element)
            continue
        is_large = element.tag == '{%s}g' % SVG and 'transform' in element.attrib
        margin = margin_for(element, is_large)
        for _ in range(200):
            x = rng.uniform(margin, WIDTH - margin)
            y = rng.uniform(margin, HEIGHT - margin)
            if not is_large or all((x - px) ** 2 + (y - py) ** 2 >= LARGE_SPACING ** 2 for px, py in placed):
                break
        moved = ET.Element('{%s}g' % SVG, {'transform': 'translate(%.0f %.0f)' % (x - at[0], y - at[1])})
        moved.append(element)
        if is_large:
            placed.append((x, y))
            large.append((y, moved))
        else:
            small.append(moved)
    return small + [m for _, m in sorted(large, key=lambda entry: entry[0])]


def main():
    if sys.argv[1] == '--inset':
        inset(sys.argv[2])
        return
    tile, prefix, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    ET.register_namespace('', SVG)
    for n in range(1, count + 1):
        root = ET.parse(tile).getroot()
        children = list(root)
        # Title and definitions stay; the first shape after them is the ground fill.
        keep = [c for c in children if c.tag in ('{%s}title' % SVG, '{%s}defs' % SVG)]
        shapes = [c for c in children if c not in keep]
        for c in children:
            root.remove(c)
        title = next((c for c in keep if c.tag == '{%s}title' % SVG), None)
        if title is not None:
            title.text = '%s (side scenery %d)' % (title.text, n)
        rng = random.Random('%s-%d' % (tile.rsplit('/', 1)[-1], n))
        for c in keep + shapes[:1] + scatter(shapes[1:], rng):
            root.append(c)
        ET.indent(root)
        ET.ElementTree(root).write('%s%d.svg' % (prefix, n), encoding='unicode')


if __name__ == '__main__':
    main()
