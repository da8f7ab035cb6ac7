#!/usr/bin/env python3
"""Writes the sample drawings of assets/Samples from literal XML.

Each drawing is a small, complete Open XML drawing package (.vsdx) of its own kind: a flowchart
with glued connectors, a floor plan on a chain of two background pages (A4 landscape), an
organisation chart and a network diagram with pictures on a background page. The packages are
written with fixed timestamps, so running this again gives the same bytes.

    python3 scripts/make-samples.py [OUTPUT_FOLDER]     (default: assets/Samples)
"""
import math
import os
import struct
import sys
import zipfile
import zlib
from xml.sax.saxutils import escape, quoteattr

VISIO_NS = "http://schemas.microsoft.com/office/visio/2012/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
VISIO_REL = "http://schemas.microsoft.com/visio/2010/relationships/"
IMAGE_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"
XML_HEAD = "<?xml version='1.0' encoding='utf-8' ?>\n"
STAMP = (2021, 8, 31, 12, 0, 0)

LETTER = (8.5, 11.0, 1)
LETTER_LANDSCAPE = (11.0, 8.5, 1)
A4_LANDSCAPE = (11.692913385826772, 8.267716535433070, 9)


def cell(name, value, formula=None, unit=None):
    text = "<Cell N=%s V=%s" % (quoteattr(name), quoteattr(str(value)))
    if unit:
        text += " U=%s" % quoteattr(unit)
    if formula:
        text += " F=%s" % quoteattr(formula)
    return text + "/>"


def rows(kind, points):
    out = []
    for index, (x, y) in enumerate(points, start=1):
        out.append("<Row T='%s' IX='%d'>%s%s</Row>" % ("MoveTo" if index == 1 else kind, index, cell("X", x), cell("Y", y)))
    return "".join(out)


def geometry(body, no_fill=0):
    return "<Section N='Geometry' IX='0'>%s%s%s</Section>" % (cell("NoFill", no_fill), cell("NoLine", 0), body)


def rectangle_geometry(w, h):
    return geometry(rows("LineTo", [(0, 0), (w, 0), (w, h), (0, h), (0, 0)]))


def diamond_geometry(w, h):
    return geometry(rows("LineTo", [(w / 2, 0), (w, h / 2), (w / 2, h), (0, h / 2), (w / 2, 0)]))


def ellipse_geometry(w, h):
    return geometry("<Row T='Ellipse' IX='1'>%s%s%s%s%s%s</Row>" % (
        cell("X", w / 2), cell("Y", h / 2), cell("A", w), cell("B", h / 2), cell("C", w / 2), cell("D", h)))


def text_block(text, size=0.1388888888888889, colour="#000000", bold=False):
    character = "<Section N='Character'><Row IX='0'>%s%s%s%s</Row></Section>" % (
        cell("Font", "Arial"), cell("Color", colour), cell("Size", size, unit="PT"), cell("Style", 1 if bold else 0))
    paragraph = "<Section N='Paragraph'><Row IX='0'>%s</Row></Section>" % cell("HorzAlign", 1)
    return character + paragraph + "<Text>%s</Text>" % escape(text)


class Page:
    def __init__(self, name, size=LETTER, background=False, back_page=None, layers=()):
        self.name = name
        self.width, self.height, self.paper = size
        self.background = background
        self.back_page = back_page
        self.layers = list(layers)  # (name, locked)
        self.shapes = []
        self.connects = []
        self.images = []  # media names used by this page, in relationship order
        self.next_id = 1

    def _new_id(self):
        shape_id = self.next_id
        self.next_id += 1
        return shape_id

    def box(self, x, y, w, h, text="", shape="rectangle", fill="#dae8fc", line="#1f4e79", weight=0.0138889,
            text_size=0.1388888888888889, bold=False, layer=None, name=None, text_colour="#000000"):
        shape_id = self._new_id()
        geometry_xml = {"rectangle": rectangle_geometry, "diamond": diamond_geometry, "ellipse": ellipse_geometry}[shape](w, h)
        cells = "".join([
            cell("PinX", x), cell("PinY", y), cell("Width", w), cell("Height", h),
            cell("LocPinX", w / 2, "Width*0.5"), cell("LocPinY", h / 2, "Height*0.5"),
            cell("FillForegnd", fill or "#ffffff"), cell("FillPattern", 1 if fill else 0), cell("LineColor", line),
            cell("LineWeight", weight, unit="PT"), cell("LinePattern", 1 if weight else 0),
        ])
        if layer is not None:
            cells += cell("LayerMember", str(layer))
        label = name or "Shape.%d" % shape_id
        self.shapes.append("<Shape ID='%d' NameU=%s Name=%s Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'>%s%s%s</Shape>"
                           % (shape_id, quoteattr(label), quoteattr(label), cells, geometry_xml, text_block(text, text_size, text_colour, bold) if text else ""))
        return shape_id, (x, y, w, h)

    def label(self, x, y, w, h, text, size=0.1388888888888889, bold=False, layer=None):
        return self.box(x, y, w, h, text, fill="", line="#ffffff", weight=0, text_size=size, bold=bold, layer=layer)

    def line(self, begin, end, arrow=True, colour="#404040", weight=0.0138889, layer=None, glue=None):
        """A straight 1-D shape from begin to end; glue = (from_id, to_id) records the connections."""
        shape_id = self._new_id()
        (bx, by), (ex, ey) = begin, end
        length = math.hypot(ex - bx, ey - by)
        angle = math.atan2(ey - by, ex - bx)
        cells = "".join([
            cell("PinX", (bx + ex) / 2), cell("PinY", (by + ey) / 2), cell("Width", length), cell("Height", 0),
            cell("LocPinX", length / 2, "Width*0.5"), cell("LocPinY", 0), cell("Angle", angle),
            cell("BeginX", bx), cell("BeginY", by), cell("EndX", ex), cell("EndY", ey),
            cell("LineColor", colour), cell("LineWeight", weight, unit="PT"), cell("LinePattern", 1),
            cell("EndArrow", 4 if arrow else 0), cell("ObjType", 2),
        ])
        if layer is not None:
            cells += cell("LayerMember", str(layer))
        body = geometry(rows("LineTo", [(0, 0), (length, 0)]), no_fill=1)
        self.shapes.append("<Shape ID='%d' NameU='Dynamic connector.%d' Name='Dynamic connector.%d' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'>%s%s</Shape>"
                           % (shape_id, shape_id, shape_id, cells, body))
        if glue:
            source, target = glue
            self.connects.append("<Connect FromSheet='%d' FromCell='BeginX' FromPart='9' ToSheet='%d' ToCell='PinX' ToPart='3'/>" % (shape_id, source))
            self.connects.append("<Connect FromSheet='%d' FromCell='EndX' FromPart='12' ToSheet='%d' ToCell='PinX' ToPart='3'/>" % (shape_id, target))
        return shape_id

    def connect(self, first, second, arrow=True):
        """Glues a connector between two boxes, from the nearer edges."""
        (id1, (x1, y1, w1, h1)), (id2, (x2, y2, w2, h2)) = first, second
        if abs(x2 - x1) > abs(y2 - y1):
            direction = 1 if x2 > x1 else -1
            begin, end = (x1 + direction * w1 / 2, y1), (x2 - direction * w2 / 2, y2)
        else:
            direction = 1 if y2 > y1 else -1
            begin, end = (x1, y1 + direction * h1 / 2), (x2, y2 - direction * h2 / 2)
        return self.line(begin, end, arrow=arrow, glue=(id1, id2))

    def picture(self, x, y, w, h, media_name, caption):
        shape_id = self._new_id()
        if media_name not in self.images:
            self.images.append(media_name)
        rel_id = "rId%d" % (self.images.index(media_name) + 1)
        cells = "".join([
            cell("PinX", x), cell("PinY", y), cell("Width", w), cell("Height", h),
            cell("LocPinX", w / 2, "Width*0.5"), cell("LocPinY", h / 2, "Height*0.5"),
            cell("ImgOffsetX", 0), cell("ImgOffsetY", 0), cell("ImgWidth", w), cell("ImgHeight", h),
        ])
        self.shapes.append("<Shape ID='%d' NameU='Picture.%d' Name='Picture.%d' Type='Foreign' LineStyle='0' FillStyle='0' TextStyle='0'>%s"
                           "<ForeignData ForeignType='Bitmap' CompressionType='PNG'><Rel r:id='%s'/></ForeignData></Shape>"
                           % (shape_id, shape_id, shape_id, cells, rel_id))
        self.label(x, y - h / 2 - 0.2, 1.6, 0.3, caption, size=0.1111111111111111)
        return shape_id, (x, y, w, h)

    def sheet_xml(self, page_id):
        layers = ""
        if self.layers:
            layers = "<Section N='Layer'>%s</Section>" % "".join(
                "<Row IX='%d'>%s%s%s%s%s</Row>" % (index, cell("Name", name), cell("Visible", 1), cell("Print", 1),
                                                   cell("Active", 0), cell("Lock", 1 if locked else 0))
                for index, (name, locked) in enumerate(self.layers))
        orientation = 2 if self.width > self.height else 1
        return ("<PageSheet LineStyle='0' FillStyle='0' TextStyle='0'>%s%s%s%s%s%s%s%s</PageSheet>" % (
            cell("PageWidth", self.width, unit="IN"), cell("PageHeight", self.height, unit="IN"),
            cell("PageScale", 1, unit="IN_F"), cell("DrawingScale", 1, unit="IN_F"),
            cell("DrawingSizeType", 3), cell("PrintPageOrientation", orientation), cell("PaperKind", self.paper), layers))

    def contents_xml(self):
        connects = "<Connects>%s</Connects>" % "".join(self.connects) if self.connects else ""
        return (XML_HEAD + "<PageContents xmlns='%s' xmlns:r='%s' xml:space='preserve'><Shapes>%s</Shapes>%s</PageContents>"
                % (VISIO_NS, REL_NS, "".join(self.shapes), connects))


def png(width, height, pixel):
    """A PNG of width x height whose colour at (x, y) is pixel(x, y) -> (r, g, b)."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def document_xml():
    style = "".join([cell("LineWeight", 0.01041666666666667, unit="PT"), cell("LineColor", 0), cell("LinePattern", 1),
                     cell("FillForegnd", 1), cell("FillBkgnd", 0), cell("FillPattern", 1)])
    character = "<Section N='Character'><Row IX='0'>%s%s%s</Row></Section>" % (
        cell("Font", "Arial"), cell("Color", 0), cell("Size", 0.1666666666666667, unit="PT"))
    return (XML_HEAD + "<VisioDocument xmlns='%s' xmlns:r='%s' xml:space='preserve'>"
            "<DocumentSettings TopPage='0' DefaultTextStyle='0' DefaultLineStyle='0' DefaultFillStyle='0' DefaultGuideStyle='0'/>"
            "<Colors><ColorEntry IX='24' RGB='#1F4E79'/></Colors>"
            "<FaceNames><FaceName NameU='Arial' UnicodeRanges='-536859905 -1073711037 9 0' CharSets='1073742335 -65536'"
            " Panose='2 11 6 4 2 2 2 2 2 4' Flags='325'/></FaceNames>"
            "<StyleSheets><StyleSheet ID='0' NameU='No Style' IsCustomNameU='1' Name='No Style' IsCustomName='1'>%s%s</StyleSheet></StyleSheets>"
            "</VisioDocument>" % (VISIO_NS, REL_NS, style, character))


def write_drawing(path, title, pages, media):
    ids = {page.name: index for index, page in enumerate(pages)}
    parts = {}
    overrides = ["/visio/document.xml", "/visio/pages/pages.xml"]
    page_elements, page_rels = [], []
    for index, page in enumerate(pages):
        number = index + 1
        attributes = "ID='%d' NameU=%s Name=%s" % (index, quoteattr(page.name), quoteattr(page.name))
        if page.background:
            attributes += " Background='1'"
        if page.back_page:
            attributes += " BackPage='%d'" % ids[page.back_page]
        page_elements.append("<Page %s ViewScale='1' ViewCenterX='%s' ViewCenterY='%s'>%s<Rel r:id='rId%d'/></Page>"
                             % (attributes, page.width / 2, page.height / 2, page.sheet_xml(index), number))
        page_rels.append("<Relationship Id='rId%d' Type='%spage' Target='page%d.xml'/>" % (number, VISIO_REL, number))
        parts["visio/pages/page%d.xml" % number] = page.contents_xml()
        overrides.append("/visio/pages/page%d.xml" % number)
        if page.images:
            parts["visio/pages/_rels/page%d.xml.rels" % number] = rels_xml(
                "<Relationship Id='rId%d' Type='%s' Target='../media/%s'/>" % (k + 1, IMAGE_REL, name)
                for k, name in enumerate(page.images))
    parts["visio/pages/pages.xml"] = (XML_HEAD + "<Pages xmlns='%s' xmlns:r='%s' xml:space='preserve'>%s</Pages>"
                                      % (VISIO_NS, REL_NS, "".join(page_elements)))
    parts["visio/pages/_rels/pages.xml.rels"] = rels_xml(page_rels)
    parts["visio/document.xml"] = document_xml()
    parts["visio/_rels/document.xml.rels"] = rels_xml(["<Relationship Id='rId1' Type='%spages' Target='pages/pages.xml'/>" % VISIO_REL])
    for name, data in media.items():
        parts["visio/media/" + name] = data
    parts["_rels/.rels"] = rels_xml([
        "<Relationship Id='rId1' Type='%sdocument' Target='visio/document.xml'/>" % VISIO_REL,
        "<Relationship Id='rId2' Type='http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties' Target='docProps/core.xml'/>",
        "<Relationship Id='rId3' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties' Target='docProps/app.xml'/>",
    ])
    parts["docProps/core.xml"] = (XML_HEAD + "<cp:coreProperties xmlns:cp='http://schemas.openxmlformats.org/package/2006/metadata/core-properties'"
                                  " xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>%s</dc:title><dc:creator>Ossiline</dc:creator>"
                                  "</cp:coreProperties>" % escape(title))
    titles = "".join("<vt:lpstr>%s</vt:lpstr>" % escape(page.name) for page in pages)
    parts["docProps/app.xml"] = (XML_HEAD + "<Properties xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties'"
                                 " xmlns:vt='http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes'>"
                                 "<Application>Ossiline</Application><HeadingPairs><vt:vector size='2' baseType='variant'>"
                                 "<vt:variant><vt:lpstr>Pages</vt:lpstr></vt:variant><vt:variant><vt:i4>%d</vt:i4></vt:variant>"
                                 "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size='%d' baseType='lpstr'>%s</vt:vector>"
                                 "</TitlesOfParts></Properties>" % (len(pages), len(pages), titles))
    content_types = (XML_HEAD + "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'>"
                     "<Default Extension='rels' ContentType='application/vnd.openxmlformats-package.relationships+xml'/>"
                     "<Default Extension='xml' ContentType='application/xml'/>"
                     "<Default Extension='png' ContentType='image/png'/>"
                     "<Override PartName='/visio/document.xml' ContentType='application/vnd.ms-visio.drawing.main+xml'/>"
                     "<Override PartName='/visio/pages/pages.xml' ContentType='application/vnd.ms-visio.pages+xml'/>"
                     + "".join("<Override PartName='%s' ContentType='application/vnd.ms-visio.page+xml'/>" % name for name in overrides[2:])
                     + "<Override PartName='/docProps/core.xml' ContentType='application/vnd.openxmlformats-package.core-properties+xml'/>"
                     "<Override PartName='/docProps/app.xml' ContentType='application/vnd.openxmlformats-officedocument.extended-properties+xml'/>"
                     "</Types>")
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in [("[Content_Types].xml", content_types)] + sorted(parts.items()):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(info, data.encode("utf-8") if isinstance(data, str) else data)
    os.replace(temporary, path)


def rels_xml(relationships):
    return XML_HEAD + "<Relationships xmlns='%s'>%s</Relationships>" % (PKG_REL_NS, "".join(relationships))


def flowchart():
    main = Page("Order Process")
    start = main.box(4.25, 9.8, 2.0, 0.7, "Order received", shape="ellipse", fill="#d5e8d4", line="#2e7d32")
    check = main.box(4.25, 8.4, 2.4, 0.8, "Check stock", fill="#dae8fc")
    decide = main.box(4.25, 6.8, 2.2, 1.2, "In stock?", shape="diamond", fill="#fff2cc", line="#b7950b")
    ship = main.box(4.25, 5.1, 2.4, 0.8, "Pack and ship", fill="#dae8fc")
    order = main.box(7.0, 6.8, 2.0, 0.8, "Order from supplier", fill="#f8cecc", line="#a93226")
    done = main.box(4.25, 3.6, 2.0, 0.7, "Done", shape="ellipse", fill="#d5e8d4", line="#2e7d32")
    for first, second in [(start, check), (check, decide), (decide, ship), (ship, done), (decide, order)]:
        main.connect(first, second)
    main.line((7.0, 7.2), (7.0, 8.4), glue=(order[0], check[0]))
    main.line((7.0, 8.4), (5.45, 8.4), glue=(order[0], check[0]))
    main.label(4.25, 10.6, 5.0, 0.4, "Order handling", size=0.2222222222222222, bold=True)
    main.label(4.6, 5.9, 0.6, 0.3, "yes")
    main.label(5.7, 7.05, 0.6, 0.3, "no")

    returns = Page("Returns")
    received = returns.box(2.0, 8.0, 2.0, 0.7, "Return received", shape="ellipse", fill="#d5e8d4", line="#2e7d32")
    inspect = returns.box(4.25, 8.0, 1.8, 0.8, "Inspect item")
    refund = returns.box(6.5, 8.0, 1.8, 0.8, "Refund", fill="#fff2cc", line="#b7950b")
    returns.connect(received, inspect)
    returns.connect(inspect, refund)
    return [main, returns]


def floor_plan():
    grid = Page("Grid", A4_LANDSCAPE, background=True)
    width, height = A4_LANDSCAPE[0], A4_LANDSCAPE[1]
    step = 0.5
    x = step
    while x < width:
        grid.line((x, 0.25), (x, height - 0.25), arrow=False, colour="#e0e0e0", weight=0.005)
        x += step
    y = step
    while y < height:
        grid.line((0.25, y), (width - 0.25, y), arrow=False, colour="#e0e0e0", weight=0.005)
        y += step
    title = Page("Title Block", A4_LANDSCAPE, background=True, back_page="Grid")
    title.box(width / 2, height / 2, width - 0.5, height - 0.5, fill="", line="#000000", weight=0.03)
    title.box(width - 1.9, 0.75, 3.2, 0.7, fill="#ffffff", line="#000000")
    title.label(width - 1.9, 0.9, 3.0, 0.3, "Riverside House", size=0.1388888888888889, bold=True)
    title.label(width - 1.9, 0.6, 3.0, 0.3, "Scale 1:100", size=0.1111111111111111)

    floors = []
    for name, rooms in [("Ground Floor", [("Kitchen", 2.2, 5.6, 3.0, 2.4), ("Living Room", 5.6, 5.6, 3.8, 2.4),
                                          ("Hall", 2.2, 3.2, 3.0, 2.4), ("Study", 5.6, 3.2, 3.8, 2.4)]),
                        ("First Floor", [("Bedroom 1", 2.2, 5.6, 3.0, 2.4), ("Bedroom 2", 5.6, 5.6, 3.8, 2.4),
                                         ("Bathroom", 2.2, 3.2, 3.0, 2.4), ("Landing", 5.6, 3.2, 3.8, 2.4)])]:
        floor = Page(name, A4_LANDSCAPE, back_page="Title Block", layers=[("Walls", True), ("Labels", False)])
        for room, x, y, w, h in rooms:
            floor.box(x + 1.0, y + 0.2, w, h, fill="#fdf6e3", line="#333333", weight=0.06, layer=0, name=room)
            floor.label(x + 1.0, y + 0.2, w - 0.4, 0.4, room, size=0.1388888888888889, layer=1)
        floor.box(5.5, 2.0 - 0.05, 0.9, 0.1, fill="#8d6e63", line="#5d4037", layer=0, name="Door")
        floor.label(5.0, 7.4, 4.0, 0.4, name, size=0.2222222222222222, bold=True, layer=1)
        floors.append(floor)
    return floors + [grid, title]


def organisation_chart():
    chart = Page("Organisation", LETTER_LANDSCAPE)
    chart.label(5.5, 7.9, 5.0, 0.4, "Quillmead Ltd", size=0.2222222222222222, bold=True)
    head = chart.box(5.5, 6.8, 2.2, 0.8, "Managing Director: A. Fenwick", fill="#1f4e79", line="#1f4e79", text_colour="#ffffff")
    leads = [chart.box(x, 5.0, 2.0, 0.8, text, fill="#dae8fc") for x, text in
             [(2.0, "Engineering: B. Okafor"), (5.5, "Sales: C. Lindqvist"), (9.0, "Finance: D. Moreau")]]
    for lead in leads:
        chart.connect(head, lead, arrow=False)
    staff = {0: ["Developer: E. Rossi", "Tester: F. Nakamura"], 1: ["Account Manager: G. Byrne"], 2: ["Accountant: H. Patel"]}
    for index, names in staff.items():
        x = leads[index][1][0]
        for row, text in enumerate(names):
            member = chart.box(x, 3.4 - row * 1.3, 1.8, 0.7, text, fill="#f2f2f2", line="#7f7f7f")
            chart.connect(leads[index] if row == 0 else last, member, arrow=False)
            last = member
    return [chart]


def network_diagram():
    def icon(body, screen):
        def pixel(x, y):
            if 4 <= x < 28 and 4 <= y < 20:
                return screen
            if 12 <= x < 20 and 20 <= y < 26 or 6 <= x < 26 and 26 <= y < 29:
                return body
            return (255, 255, 255)
        return png(32, 32, pixel)

    def stack(colour):
        def pixel(x, y):
            if 6 <= x < 26 and 2 <= y < 30:
                return (40, 40, 40) if y % 7 == 0 else colour
            return (255, 255, 255)
        return png(32, 32, pixel)

    media = {"image1.png": stack((70, 110, 160)), "image2.png": icon((90, 90, 90), (120, 190, 240)),
             "image3.png": png(32, 32, lambda x, y: (240, 140, 40) if (x - 16) ** 2 + (y - 16) ** 2 < 160 else (255, 255, 255))}
    legend = Page("Network Background", LETTER_LANDSCAPE, background=True)
    legend.box(5.5, 0.6, 10.0, 0.5, "Quillmead network - internal use", fill="#eeeeee", line="#bbbbbb", text_size=0.1111111111111111)

    office = Page("Office LAN", LETTER_LANDSCAPE, back_page="Network Background")
    router = office.picture(5.5, 6.5, 0.9, 0.9, "image3.png", "Router")
    server = office.picture(2.0, 6.5, 0.9, 0.9, "image1.png", "File server")
    office.connect(server, router, arrow=False)
    for index, x in enumerate([3.0, 5.5, 8.0]):
        laptop = office.picture(x, 3.5, 0.9, 0.9, "image2.png", "Laptop %d" % (index + 1))
        office.connect(router, laptop, arrow=False)
    office.label(5.5, 7.8, 4.0, 0.4, "Office LAN", size=0.2222222222222222, bold=True)

    centre = Page("Data Centre", LETTER_LANDSCAPE)
    servers = [centre.picture(x, 5.0, 0.9, 0.9, "image1.png", name) for x, name in [(2.5, "Web"), (5.5, "Database"), (8.5, "Backup")]]
    centre.connect(servers[0], servers[1])
    centre.connect(servers[1], servers[2])
    return [office, centre, legend], media


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Samples")
    os.makedirs(folder, exist_ok=True)
    write_drawing(os.path.join(folder, "Flowchart.vsdx"), "Order handling", flowchart(), {})
    write_drawing(os.path.join(folder, "Floor Plan.vsdx"), "Riverside House", floor_plan(), {})
    write_drawing(os.path.join(folder, "Organisation Chart.vsdx"), "Quillmead Ltd", organisation_chart(), {})
    pages, media = network_diagram()
    write_drawing(os.path.join(folder, "Network.vsdx"), "Quillmead network", pages, media)


if __name__ == "__main__":
    main()
