#!/usr/bin/env python3
"""Writes realistic drawings for the join benchmark.

Each drawing has 1 to 5 pages of 20 to 200 shapes: instances of masters drawn from one stencil,
plain boxes with their own geometry, glued connectors, text, shape data, and in some drawings
pictures, layers, hyperlinks to other pages and one or two background pages. Most drawings use
the stencil's masters as they are (shared: the join reuses them), some carry an edited variant of a
master under the same name (clashing: the join adds it renamed), and master IDs are numbered per
drawing, so they differ between drawings as Visio's do. A few drawings carry a large picture.

    make-drawings.py FOLDER COUNT [--seed N]          COUNT drawings named 0000.vsdx, 0001.vsdx ...,
                                                      and pages.txt with each one's page count
    make-drawings.py --shapes N FILE                  one page with N shapes
    make-drawings.py --pages N FILE                   N pages of 20 shapes each

Prints the total page count of what it wrote. The same arguments give the same drawings, and the
first N of COUNT drawings are the drawings of COUNT = N.
"""
import argparse
import os
import random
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
ROOT = "xmlns='%s' xmlns:r='%s' xml:space='preserve'" % (VISIO_NS, REL_NS)

PAGE_NAMES = ["Overview", "Details", "Process", "Network", "Floor 1", "Floor 2", "Summary", "Appendix",
              "Org Chart", "Timeline", "Data Flow", "Architecture", "Sales", "Support", "Rack A", "Rack B"]
WORDS = ["order", "stock", "check", "ship", "invoice", "customer", "server", "router", "review", "approve",
         "store", "backup", "report", "queue", "web", "database", "archive", "payment", "refund", "audit"]


def cell(name, value, formula=None, unit=None):
    text = "<Cell N='%s' V='%s'" % (name, value)
    if unit:
        text += " U='%s'" % unit
    if formula:
        text += " F=%s" % quoteattr(formula)
    return text + "/>"


def fmt(number):
    return ("%.6f" % number).rstrip("0").rstrip(".")


def geometry(points, no_fill=0):
    rows = "".join("<Row T='%s' IX='%d'>%s%s</Row>" % ("MoveTo" if index == 0 else "LineTo", index + 1,
                                                       cell("X", fmt(x)), cell("Y", fmt(y)))
                   for index, (x, y) in enumerate(points))
    return "<Section N='Geometry' IX='0'>%s%s%s</Section>" % (cell("NoFill", no_fill), cell("NoLine", 0), rows)


def box_points(w, h, kind):
    if kind == "diamond":
        return [(w / 2, 0), (w, h / 2), (w / 2, h), (0, h / 2), (w / 2, 0)]
    if kind == "tab":
        return [(0, 0), (w, 0), (w, h * 0.8), (w * 0.6, h), (0, h), (0, 0)]
    return [(0, 0), (w, 0), (w, h), (0, h), (0, 0)]


def text_sections(colour="#000000", size=0.1388889, bold=False):
    return ("<Section N='Character'><Row IX='0'>%s%s%s%s</Row></Section>"
            "<Section N='Paragraph'><Row IX='0'>%s</Row></Section>" % (
                cell("Font", "Calibri"), cell("Color", colour), cell("Size", size, unit="PT"),
                cell("Style", 1 if bold else 0), cell("HorzAlign", 1)))


def guid(rng):
    digits = "%032X" % rng.getrandbits(128)
    return "{%s-%s-%s-%s-%s}" % (digits[:8], digits[8:12], digits[12:16], digits[16:20], digits[20:])


def png(width, height, rng, noisy):
    """A PNG; noisy ones hardly compress, as photographs and screenshots do."""
    base = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
    if noisy:
        raw = b"".join(b"\x00" + bytes(rng.getrandbits(8) for _ in range(width * 3)) for _ in range(height))
    else:
        row = b"\x00" + bytes(base) * width
        raw = row * height

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Master:
    """A master of the stencil; variant 1 is an edited copy under the same name."""

    def __init__(self, name, kind, fill, rng, picture=False):
        self.name, self.kind, self.fill, self.picture = name, kind, fill, picture
        self.unique_ids = [guid(rng), guid(rng)]
        self.base_id = guid(rng)

    def element(self, master_id, rel_id, variant):
        return ("<Master ID='%d' NameU=%s IsCustomNameU='1' Name=%s IsCustomName='1' Prompt='' IconSize='1' "
                "AlignName='2' MatchByName='0' IconUpdate='1' UniqueID='%s' BaseID='%s' PatternFlags='0' Hidden='0' "
                "MasterType='2'><PageSheet LineStyle='0' FillStyle='0' TextStyle='0'>%s%s%s%s</PageSheet>"
                "<Rel r:id='%s'/></Master>" % (
                    master_id, quoteattr(self.name), quoteattr(self.name), self.unique_ids[variant], self.base_id,
                    cell("PageWidth", 1, unit="IN"), cell("PageHeight", 1, unit="IN"), cell("PageScale", 1, unit="IN_F"),
                    cell("DrawingScale", 1, unit="IN_F"), rel_id))

    def contents(self, variant):
        w, h = 1.5, 0.75
        fill = self.fill if variant == 0 else "#f8cecc"
        weight = "0.01388889" if variant == 0 else "0.02777778"
        cells = "".join([
            cell("PinX", fmt(w / 2), "Width*0.5"), cell("PinY", fmt(h / 2), "Height*0.5"),
            cell("Width", w), cell("Height", h), cell("LocPinX", fmt(w / 2), "Width*0.5"),
            cell("LocPinY", fmt(h / 2), "Height*0.5"), cell("Angle", 0), cell("FlipX", 0), cell("FlipY", 0),
            cell("ResizeMode", 0), cell("FillForegnd", fill), cell("FillBkgnd", "#ffffff"), cell("FillPattern", 1),
            cell("LineColor", "#1f4e79"), cell("LineWeight", weight, unit="PT"), cell("LinePattern", 1),
            cell("Rounding", 0), cell("TxtPinX", fmt(w / 2), "Width*0.5"), cell("TxtPinY", fmt(h / 2), "Height*0.5"),
            cell("TxtWidth", w, "Width*1"), cell("TxtHeight", h, "Height*1"),
        ])
        connections = "<Section N='Connection'>%s</Section>" % "".join(
            "<Row IX='%d'>%s%s%s%s</Row>" % (index, cell("X", fmt(x), fx), cell("Y", fmt(y), fy), cell("DirX", 0), cell("DirY", 0))
            for index, (x, y, fx, fy) in enumerate([(0, h / 2, "Width*0", "Height*0.5"), (w, h / 2, "Width*1", "Height*0.5"),
                                                   (w / 2, 0, "Width*0.5", "Height*0"), (w / 2, h, "Width*0.5", "Height*1")]))
        body = geometry(box_points(w, h, self.kind))
        foreign = ""
        if self.picture:
            foreign = "<ForeignData ForeignType='Bitmap' CompressionType='PNG'><Rel r:id='rId1'/></ForeignData>"
        shape_type = "Foreign" if self.picture else "Shape"
        return (XML_HEAD + "<MasterContents %s><Shapes><Shape ID='5' Type='%s' LineStyle='3' FillStyle='3' TextStyle='3'>"
                "%s%s%s%s%s</Shape></Shapes></MasterContents>" % (
                    ROOT, shape_type, cells, text_sections(), connections, body, foreign))


def stencil(rng):
    specs = [("Process", "box", "#dae8fc"), ("Decision", "diamond", "#fff2cc"), ("Document", "tab", "#e1d5e7"),
             ("Data", "box", "#d5e8d4"), ("Start/End", "box", "#d5e8d4"), ("Database", "box", "#f5f5f5"),
             ("Server", "box", "#dae8fc"), ("Note", "tab", "#ffffcc"), ("Container", "box", "#ffffff"),
             ("Subprocess", "box", "#dae8fc"), ("Manual input", "tab", "#fff2cc")]
    masters = [Master(name, kind, fill, rng) for name, kind, fill in specs]
    masters.append(Master("Logo", "box", "#ffffff", rng, picture=True))
    return masters


class Page:
    def __init__(self, name, background=False, size=(11.0, 8.5)):
        self.name, self.background = name, background
        self.width, self.height = size
        self.back_page = None
        self.shapes, self.connects = [], []
        self.masters = []  # master indices (into the drawing's list) the page uses
        self.images = []  # media names, in relationship order
        self.layers = []
        self.next_id = 1

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def sheet(self, page_id):
        layers = ""
        if self.layers:
            layers = "<Section N='Layer'>%s</Section>" % "".join(
                "<Row IX='%d'>%s%s%s%s%s%s</Row>" % (index, cell("Name", name), cell("Color", 255), cell("Visible", 1),
                                                     cell("Print", 1), cell("Active", 0), cell("Lock", lock))
                for index, (name, lock) in enumerate(self.layers))
        return ("<PageSheet LineStyle='0' FillStyle='0' TextStyle='0'>%s%s%s%s%s%s%s%s%s</PageSheet>" % (
            cell("PageWidth", self.width, unit="IN"), cell("PageHeight", self.height, unit="IN"),
            cell("ShdwOffsetX", 0.125), cell("ShdwOffsetY", -0.125), cell("PageScale", 1, unit="IN_F"),
            cell("DrawingScale", 1, unit="IN_F"), cell("DrawingSizeType", 0),
            cell("PrintPageOrientation", 2 if self.width > self.height else 1), layers))

    def contents(self):
        connects = "<Connects>%s</Connects>" % "".join(self.connects) if self.connects else ""
        return XML_HEAD + "<PageContents %s><Shapes>%s</Shapes>%s</PageContents>" % (ROOT, "".join(self.shapes), connects)


def label(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3))).capitalize()


def fill_page(page, rng, shape_count, master_ids, picture_names, other_pages):
    """Adds shape_count shapes: master instances, plain boxes, pictures, then connectors gluing them."""
    placed = []
    connectors = shape_count // 5
    layer = 1 if page.layers else None
    for _ in range(shape_count - connectors):
        shape_id = page.new_id()
        x, y = fmt(rng.uniform(0.5, page.width - 0.5)), fmt(rng.uniform(0.5, page.height - 0.5))
        extra = cell("LayerMember", rng.randrange(len(page.layers))) if layer is not None else ""
        roll = rng.random()
        if picture_names and roll < 0.05:
            name = rng.choice(picture_names)
            if name not in page.images:
                page.images.append(name)
            page.shapes.append(
                "<Shape ID='%d' NameU='Picture.%d' Name='Picture.%d' Type='Foreign' LineStyle='0' FillStyle='0' "
                "TextStyle='0'>%s%s%s%s%s%s%s%s%s<ForeignData ForeignType='Bitmap' CompressionType='PNG'>"
                "<Rel r:id='rId%d'/></ForeignData></Shape>" % (
                    shape_id, shape_id, shape_id, cell("PinX", x), cell("PinY", y), cell("Width", 1), cell("Height", 1),
                    cell("LocPinX", 0.5, "Width*0.5"), cell("LocPinY", 0.5, "Height*0.5"), cell("ImgWidth", 1),
                    cell("ImgHeight", 1), extra, page.images.index(name) + 1))
        elif master_ids and roll < 0.7:
            index = rng.randrange(len(master_ids))
            if index not in page.masters:
                page.masters.append(index)
            master_id, name = master_ids[index]
            data = ""
            if rng.random() < 0.3:
                data = "<Section N='Property'>%s</Section>" % "".join(
                    "<Row N='%s'>%s%s%s</Row>" % (key, cell("Value", value, unit="STR"), cell("Prompt", "", "No Formula"),
                                                  cell("Label", key, unit="STR"))
                    for key, value in [("Owner", rng.choice(WORDS)), ("Cost", rng.randint(1, 9999)),
                                       ("Status", rng.choice(["open", "done", "late"]))])
            link = ""
            if other_pages and rng.random() < 0.02:
                target = rng.choice(other_pages)
                link = "<Section N='Hyperlink'><Row N='Row_1'>%s%s</Row></Section>" % (
                    cell("Description", escape(target), unit="STR"), cell("SubAddress", escape(target), unit="STR"))
            page.shapes.append("<Shape ID='%d' NameU=%s Name=%s Type='Shape' Master='%d'>%s%s%s%s%s%s<Text>%s</Text></Shape>" % (
                shape_id, quoteattr("%s.%d" % (name, shape_id)), quoteattr("%s.%d" % (name, shape_id)), master_id,
                cell("PinX", x), cell("PinY", y), extra, data, link,
                cell("Width", fmt(rng.choice([1.5, 1.5, 2, 1.25])), None), escape(label(rng))))
        else:
            w, h = rng.choice([(1.5, 0.75), (2.0, 1.0), (1.0, 1.0)])
            cells = "".join([
                cell("PinX", x), cell("PinY", y), cell("Width", w), cell("Height", h),
                cell("LocPinX", fmt(w / 2), "Width*0.5"), cell("LocPinY", fmt(h / 2), "Height*0.5"),
                cell("FillForegnd", rng.choice(["#dae8fc", "#d5e8d4", "#fff2cc", "#f8cecc", "24"])),
                cell("FillPattern", 1), cell("LineColor", "#404040"), cell("LineWeight", "0.01388889", unit="PT"),
                cell("LinePattern", 1)])
            page.shapes.append(
                "<Shape ID='%d' NameU='Sheet.%d' Name='Sheet.%d' Type='Shape' LineStyle='3' FillStyle='3' TextStyle='3'>"
                "%s%s%s%s<Text>%s</Text></Shape>" % (shape_id, shape_id, shape_id, cells, extra,
                                                     text_sections(), geometry(box_points(w, h, rng.choice(["box", "diamond"]))),
                                                     escape(label(rng))))
        placed.append((shape_id, x, y))
    for _ in range(connectors):
        if len(placed) < 2:
            break
        (first, bx, by), (second, ex, ey) = rng.sample(placed, 2)
        shape_id = page.new_id()
        cells = "".join([
            cell("PinX", fmt((float(bx) + float(ex)) / 2)), cell("PinY", fmt((float(by) + float(ey)) / 2)),
            cell("Width", 1), cell("Height", 0), cell("BeginX", bx, "_WALKGLUE(BegTrigger,EndTrigger,WalkPreference)"),
            cell("BeginY", by, "_WALKGLUE(BegTrigger,EndTrigger,WalkPreference)"),
            cell("EndX", ex, "_WALKGLUE(EndTrigger,BegTrigger,WalkPreference)"),
            cell("EndY", ey, "_WALKGLUE(EndTrigger,BegTrigger,WalkPreference)"),
            cell("BegTrigger", 2, "_XFTRIGGER(Sheet.%d!EventXFMod)" % first),
            cell("EndTrigger", 2, "_XFTRIGGER(Sheet.%d!EventXFMod)" % second),
            cell("LineColor", "#404040"), cell("EndArrow", 4), cell("ObjType", 2), cell("ShapeRouteStyle", 16)])
        body = geometry([(0, 0), (1, 0)], no_fill=1)
        page.shapes.append("<Shape ID='%d' NameU='Dynamic connector.%d' Name='Dynamic connector.%d' Type='Shape' "
                           "LineStyle='4' FillStyle='4' TextStyle='4'>%s%s</Shape>" % (shape_id, shape_id, shape_id, cells, body))
        page.connects.append("<Connect FromSheet='%d' FromCell='BeginX' FromPart='9' ToSheet='%d' ToCell='PinX' ToPart='3'/>"
                             % (shape_id, first))
        page.connects.append("<Connect FromSheet='%d' FromCell='EndX' FromPart='12' ToSheet='%d' ToCell='PinX' ToPart='3'/>"
                             % (shape_id, second))


def document_xml(rng, variant_style, colour):
    def style(style_id, name, parent, weight="0.01388889", colour_value="#000000"):
        inherit = "" if parent is None else " LineStyle='%d' FillStyle='%d' TextStyle='%d'" % (parent, parent, parent)
        return ("<StyleSheet ID='%d' NameU=%s IsCustomNameU='1' Name=%s IsCustomName='1'%s>%s%s%s%s%s%s</StyleSheet>" % (
            style_id, quoteattr(name), quoteattr(name), inherit, cell("LineWeight", weight, unit="PT"),
            cell("LineColor", colour_value), cell("LinePattern", 1), cell("FillForegnd", "#ffffff"),
            cell("FillPattern", 1), "<Section N='Character'><Row IX='0'>%s%s</Row></Section>" % (
                cell("Font", "Calibri"), cell("Size", 0.1666667, unit="PT"))))
    styles = [style(0, "No Style", None), style(1, "Text Only", 0), style(2, "None", 0),
              style(3, "Normal", 0, "0.02083333" if variant_style else "0.01388889"), style(4, "Connector", 0),
              style(6, "Guide", 0, "0", "#7f7f7f")]
    colours = "<Colors><ColorEntry IX='24' RGB='%s'/></Colors>" % colour
    return (XML_HEAD + "<VisioDocument %s><DocumentSettings TopPage='0' DefaultTextStyle='3' DefaultLineStyle='3' "
            "DefaultFillStyle='3' DefaultGuideStyle='6'>%s</DocumentSettings>%s<FaceNames><FaceName NameU='Calibri' "
            "UnicodeRanges='-469750017 -1073732485 9 0' CharSets='536871423 0' Panose='2 15 5 2 2 2 4 3 2 4' "
            "Flags='325'/></FaceNames><StyleSheets>%s</StyleSheets><DocumentSheet NameU='TheDoc' IsCustomNameU='1' "
            "Name='TheDoc' IsCustomName='1' LineStyle='0' FillStyle='0' TextStyle='0'>%s</DocumentSheet></VisioDocument>"
            % (ROOT, cell("GlueSettings", 9) + cell("SnapSettings", 65847), colours, "".join(styles),
               cell("OutputFormat", 0) + cell("LockPreview", 0)))


def rels(entries):
    return XML_HEAD + "<Relationships xmlns='%s'>%s</Relationships>" % (PKG_REL_NS, "".join(entries))


def write_package(path, pages, masters, media, rng, variant_style=False, colour="#1F4E79"):
    """masters: (Master, variant) in ID order, IDs from 2; pages hold indices into it."""
    parts = {}
    ids = {page.name: index for index, page in enumerate(pages)}
    page_elements, page_rels, overrides = [], [], []
    for index, page in enumerate(pages):
        number = index + 1
        attributes = "ID='%d' NameU=%s Name=%s" % (index, quoteattr(page.name), quoteattr(page.name))
        if page.background:
            attributes += " Background='1'"
        if page.back_page:
            attributes += " BackPage='%d'" % ids[page.back_page]
        page_elements.append("<Page %s ViewScale='-1' ViewCenterX='%s' ViewCenterY='%s'>%s<Rel r:id='rId%d'/></Page>"
                             % (attributes, page.width / 2, page.height / 2, page.sheet(index), number))
        page_rels.append("<Relationship Id='rId%d' Type='%spage' Target='page%d.xml'/>" % (number, VISIO_REL, number))
        parts["visio/pages/page%d.xml" % number] = page.contents()
        overrides.append(("/visio/pages/page%d.xml" % number, "application/vnd.ms-visio.page+xml"))
        relationships = ["<Relationship Id='rId%d' Type='%s' Target='../media/%s'/>" % (k + 1, IMAGE_REL, name)
                         for k, name in enumerate(page.images)]
        relationships += ["<Relationship Id='rId%d' Type='%smaster' Target='../masters/master%d.xml'/>"
                          % (len(page.images) + k + 1, VISIO_REL, master + 1) for k, master in enumerate(page.masters)]
        if relationships:
            parts["visio/pages/_rels/page%d.xml.rels" % number] = rels(relationships)
    parts["visio/pages/pages.xml"] = XML_HEAD + "<Pages %s>%s</Pages>" % (ROOT, "".join(page_elements))
    parts["visio/pages/_rels/pages.xml.rels"] = rels(page_rels)
    document_rels = ["<Relationship Id='rId1' Type='%spages' Target='pages/pages.xml'/>" % VISIO_REL]
    if masters:
        elements, master_rels = [], []
        for index, (master, variant) in enumerate(masters):
            number = index + 1
            elements.append(master.element(index + 2, "rId%d" % number, variant))
            master_rels.append("<Relationship Id='rId%d' Type='%smaster' Target='master%d.xml'/>" % (number, VISIO_REL, number))
            parts["visio/masters/master%d.xml" % number] = master.contents(variant)
            overrides.append(("/visio/masters/master%d.xml" % number, "application/vnd.ms-visio.master+xml"))
            if master.picture:
                parts["visio/masters/_rels/master%d.xml.rels" % number] = rels(
                    ["<Relationship Id='rId1' Type='%s' Target='../media/logo.png'/>" % IMAGE_REL])
        parts["visio/masters/masters.xml"] = XML_HEAD + "<Masters %s>%s</Masters>" % (ROOT, "".join(elements))
        parts["visio/masters/_rels/masters.xml.rels"] = rels(master_rels)
        overrides.append(("/visio/masters/masters.xml", "application/vnd.ms-visio.masters+xml"))
        document_rels.append("<Relationship Id='rId2' Type='%smasters' Target='masters/masters.xml'/>" % VISIO_REL)
    parts["visio/document.xml"] = document_xml(rng, variant_style, colour)
    parts["visio/_rels/document.xml.rels"] = rels(document_rels)
    for name, data in media.items():
        parts["visio/media/" + name] = data
    parts["_rels/.rels"] = rels([
        "<Relationship Id='rId1' Type='%sdocument' Target='visio/document.xml'/>" % VISIO_REL,
        "<Relationship Id='rId2' Type='http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties' Target='docProps/core.xml'/>",
        "<Relationship Id='rId3' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties' Target='docProps/app.xml'/>"])
    parts["docProps/core.xml"] = (XML_HEAD + "<cp:coreProperties xmlns:cp='http://schemas.openxmlformats.org/package/2006/"
                                  "metadata/core-properties' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>%s"
                                  "</dc:title></cp:coreProperties>" % escape(os.path.basename(path)))
    titles = [page.name for page in pages] + [master.name for master, _ in masters]
    pairs = "<vt:variant><vt:lpstr>Pages</vt:lpstr></vt:variant><vt:variant><vt:i4>%d</vt:i4></vt:variant>" % len(pages)
    if masters:
        pairs += "<vt:variant><vt:lpstr>Masters</vt:lpstr></vt:variant><vt:variant><vt:i4>%d</vt:i4></vt:variant>" % len(masters)
    parts["docProps/app.xml"] = (
        XML_HEAD + "<Properties xmlns='http://schemas.openxmlformats.org/officeDocument/2006/extended-properties' "
        "xmlns:vt='http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes'><Application>Microsoft Visio"
        "</Application><HeadingPairs><vt:vector size='%d' baseType='variant'>%s</vt:vector></HeadingPairs><TitlesOfParts>"
        "<vt:vector size='%d' baseType='lpstr'>%s</vt:vector></TitlesOfParts></Properties>" % (
            4 if masters else 2, pairs, len(titles), "".join("<vt:lpstr>%s</vt:lpstr>" % escape(t) for t in titles)))
    types = (XML_HEAD + "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'>"
             "<Default Extension='rels' ContentType='application/vnd.openxmlformats-package.relationships+xml'/>"
             "<Default Extension='xml' ContentType='application/xml'/><Default Extension='png' ContentType='image/png'/>"
             "<Override PartName='/visio/document.xml' ContentType='application/vnd.ms-visio.drawing.main+xml'/>"
             "<Override PartName='/visio/pages/pages.xml' ContentType='application/vnd.ms-visio.pages+xml'/>"
             + "".join("<Override PartName='%s' ContentType='%s'/>" % item for item in overrides)
             + "<Override PartName='/docProps/core.xml' ContentType='application/vnd.openxmlformats-package.core-properties+xml'/>"
             "<Override PartName='/docProps/app.xml' ContentType='application/vnd.openxmlformats-officedocument.extended-properties+xml'/>"
             "</Types>")
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w") as package:
        for name, data in [("[Content_Types].xml", types)] + sorted(parts.items()):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_STORED if name.endswith(".png") and len(data) > 65536 else zipfile.ZIP_DEFLATED
            package.writestr(info, data.encode("utf-8") if isinstance(data, str) else data)
    os.replace(temporary, path)
    return len(pages)


def realistic_drawing(path, rng, masters_pool, shared_media):
    page_count = rng.randint(1, 5)
    background_count = 0
    if page_count > 1 and rng.random() < 0.35:
        background_count = 2 if page_count > 3 and rng.random() < 0.2 else 1
    chosen = rng.sample(range(len(masters_pool)), rng.randint(3, 7))
    masters = [(masters_pool[index], 1 if rng.random() < 0.15 else 0) for index in chosen]
    master_ids = [(index + 2, master.name) for index, (master, _) in enumerate(masters)]
    media = {}
    if any(master.picture for master, _ in masters):
        media["logo.png"] = shared_media["logo.png"]
    pictures = []
    if rng.random() < 0.25:
        for number in range(rng.randint(1, 2)):
            name = "image%d.png" % (number + 1)
            large = rng.random() < 0.08
            media[name] = png(rng.randint(300, 500), rng.randint(300, 500), rng, True) if large else \
                png(rng.randint(16, 120), rng.randint(16, 120), rng, rng.random() < 0.5)
            pictures.append(name)
    names = []
    for number in range(page_count - background_count):
        names.append(rng.choice(PAGE_NAMES) if rng.random() < 0.5 else "Page-%d" % (number + 1))
    names = list(dict.fromkeys(names))  # a drawing's page names are unique
    pages = [Page(name) for name in names]
    backgrounds = [Page("Background-%d" % (number + 1), background=True) for number in range(background_count)]
    if backgrounds:
        for page in pages:
            page.back_page = backgrounds[-1].name
        if len(backgrounds) == 2:
            backgrounds[1].back_page = backgrounds[0].name
    for page in pages + backgrounds:
        if not page.background and rng.random() < 0.2:
            page.layers = [("Shapes", 0), ("Notes", 1 if rng.random() < 0.5 else 0)]
        others = [other.name for other in pages if other is not page]
        fill_page(page, rng, rng.randint(20, 200) if not page.background else rng.randint(20, 40),
                  master_ids, pictures, others)
    return write_package(path, pages + backgrounds, masters, media, rng, variant_style=rng.random() < 0.1,
                         colour=rng.choice(["#1F4E79", "#1F4E79", "#C00000"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("target")
    parser.add_argument("count", nargs="?", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shapes", type=int, help="one page with this many shapes")
    parser.add_argument("--pages", type=int, help="this many pages of 20 shapes")
    arguments = parser.parse_args()
    rng = random.Random(arguments.seed)
    pool = stencil(rng)
    shared_media = {"logo.png": png(64, 64, random.Random(7), False)}
    if arguments.shapes or arguments.pages:
        master_list = [(master, 0) for master in pool[:6]]
        master_ids = [(index + 2, master.name) for index, (master, _) in enumerate(master_list)]
        if arguments.shapes:
            pages = [Page("Page-1")]
            fill_page(pages[0], rng, arguments.shapes, master_ids, [], [])
        else:
            pages = [Page("Page-%d" % (number + 1)) for number in range(arguments.pages)]
            for page in pages:
                fill_page(page, rng, 20, master_ids, [], [])
        print(write_package(arguments.target, pages, master_list, {}, rng))
        return
    os.makedirs(arguments.target, exist_ok=True)
    total = 0
    with open(os.path.join(arguments.target, "pages.txt"), "w") as manifest:
        for index in range(arguments.count):
            name = "%04d.vsdx" % index
            pages = realistic_drawing(os.path.join(arguments.target, name), rng, pool, shared_media)
            manifest.write("%s %d\n" % (name, pages))
            total += pages
    print(total)


if __name__ == "__main__":
    sys.exit(main())
