#pragma once

#include <string>

// Small Visio XML drawings, each showing rules of the reader.
namespace ossiline::vdxtest {

// A page with a shape in two fonts given by number, a colour from the document's table, a field;
// an instance of a master; a group; and a background page the page names.
inline const std::string BasicDrawing = R"vdx(<?xml version='1.0' encoding='utf-8' ?>
<VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core' xml:space='preserve'><FaceNames><FaceName ID='1' Name='Arial'/><FaceName ID='7' Name='Courier New'/></FaceNames><Colors><ColorEntry IX='24' RGB='#336699'/></Colors><StyleSheets><StyleSheet ID='0' NameU='No Style'><Line><LineWeight>0.01</LineWeight><LineColor>0</LineColor><LinePattern>1</LinePattern></Line><Fill><FillForegnd>1</FillForegnd><FillPattern>1</FillPattern></Fill><Char IX='0'><Font>1</Font><Color>0</Color><Size>0.1666</Size></Char></StyleSheet></StyleSheets>
<Masters><Master ID='2' NameU='Box' Name='Box'><Shapes><Shape ID='5' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'><XForm><PinX>0.5</PinX><PinY>0.25</PinY><Width>1</Width><Height>0.5</Height><LocPinX F='Width*0.5'>0.5</LocPinX><LocPinY F='Height*0.5'>0.25</LocPinY></XForm><Fill><FillForegnd>24</FillForegnd></Fill><Geom IX='0'><NoFill>0</NoFill><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>1</X><Y>0</Y></LineTo><LineTo IX='3'><X>1</X><Y>0.5</Y></LineTo><LineTo IX='4'><X>0</X><Y>0</Y></LineTo></Geom><Text>Master text</Text></Shape></Shapes></Master></Masters>
<Pages><Page ID='0' NameU='Front' BackPage='4'><PageSheet><PageProps><PageWidth>8</PageWidth><PageHeight>6</PageHeight></PageProps></PageSheet><Shapes>
<Shape ID='1' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'><XForm><PinX>2</PinX><PinY>2</PinY><Width>2</Width><Height>1</Height><LocPinX>1</LocPinX><LocPinY>0.5</LocPinY></XForm><Fill><FillForegnd>4</FillForegnd></Fill><TextBlock><LeftMargin>0.05</LeftMargin><RightMargin>0.05</RightMargin><TopMargin>0.05</TopMargin><BottomMargin>0.05</BottomMargin><VerticalAlign>1</VerticalAlign><TextBkgnd>3</TextBkgnd><DefaultTabStop>0.5</DefaultTabStop><TextDirection>0</TextDirection></TextBlock><Char IX='0'><Font>7</Font><Color>2</Color><Size>0.2</Size></Char><Char IX='1'><Font>1</Font><Color>24</Color><Size>0.3</Size></Char><Field IX='0'><Value Unit='DATE' F='NOW()'>2024-01-02T00:00:00</Value><Format F='FIELDPICTURE(20)'>{{d}}</Format></Field><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0</Y></LineTo><LineTo IX='3'><X>2</X><Y>1</Y></LineTo><LineTo IX='4'><X>0</X><Y>1</Y></LineTo><LineTo IX='5'><X>0</X><Y>0</Y></LineTo></Geom><Text><cp IX='0'/>Hello <cp IX='1'/>world <fld IX='0'>2024-01-02</fld></Text></Shape>
<Shape ID='2' Type='Shape' Master='2'><XForm><PinX>5</PinX><PinY>4</PinY></XForm></Shape>
<Shape ID='3' Type='Group' LineStyle='0' FillStyle='0' TextStyle='0'><XForm><PinX>5</PinX><PinY>2</PinY><Width>2</Width><Height>2</Height><LocPinX>1</LocPinX><LocPinY>1</LocPinY></XForm><Shapes><Shape ID='4' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'><XForm><PinX>1</PinX><PinY>1</PinY><Width>1</Width><Height>1</Height><LocPinX>0.5</LocPinX><LocPinY>0.5</LocPinY></XForm><Geom IX='0'><Ellipse IX='1'><X>0.5</X><Y>0.5</Y><A>1</A><B>0.5</B><C>0.5</C><D>1</D></Ellipse></Geom></Shape></Shapes></Shape>
</Shapes></Page>
<Page ID='4' NameU='Back' Background='1'><PageSheet><PageProps><PageWidth>8</PageWidth><PageHeight>6</PageHeight></PageProps></PageSheet><Shapes><Shape ID='1' Type='Shape' LineStyle='0' FillStyle='0' TextStyle='0'><XForm><PinX>4</PinX><PinY>5.5</PinY><Width>6</Width><Height>0.5</Height><LocPinX>3</LocPinX><LocPinY>0.25</LocPinY></XForm><Geom IX='0'><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>6</X><Y>0</Y></LineTo></Geom><Text>Header</Text></Shape></Shapes></Page></Pages></VisioDocument>)vdx";

// A picture, in the namespace Visio 2002 wrote.
inline const std::string PictureDrawing = R"vdx(<?xml version='1.0' encoding='utf-8' ?>
<VisioDocument xmlns='urn:schemas-microsoft-com:office:visio' xml:space='preserve'><Pages><Page ID='0' NameU='Picture'><PageSheet><PageProps><PageWidth>4</PageWidth><PageHeight>4</PageHeight></PageProps></PageSheet><Shapes><Shape ID='1' Type='Foreign'><XForm><PinX>2</PinX><PinY>2</PinY><Width>2</Width><Height>2</Height><LocPinX>1</LocPinX><LocPinY>1</LocPinY></XForm><Foreign><ImgOffsetX>0</ImgOffsetX><ImgOffsetY>0</ImgOffsetY><ImgWidth>2</ImgWidth><ImgHeight>2</ImgHeight></Foreign><ForeignData ForeignType='Bitmap' CompressionType='PNG'>
iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD9
1JpzAAAAEklEQVR4nGP4z8DAAMIM/4EAAB/uBfsL
2WiLAAAAAElFTkSuQmCC
</ForeignData></Shape></Shapes></Page></Pages></VisioDocument>)vdx";

// Extension sections repeating core cells and adding new ones, with prefixes declared nowhere,
// and solution data with its own undeclared schema prefix.
inline const std::string ExtensionDrawing = R"vdx(<?xml version='1.0' encoding='utf-8' ?>
<VisioDocument xmlns='http://schemas.microsoft.com/visio/2003/core' xml:space='preserve'><FaceNames><FaceName ID='1' Name='Arial'/><FaceName ID='2' Name='Calibri'/></FaceNames><Pages><Page ID='0' NameU='Extensions'><PageSheet><PageProps><PageWidth>4</PageWidth><PageHeight>3</PageHeight></PageProps></PageSheet><Shapes><Shape ID='1' Type='Shape'><XForm><PinX>2</PinX><PinY>1.5</PinY><Width>2</Width><Height>1</Height><LocPinX>1</LocPinX><LocPinY>0.5</LocPinY></XForm><Fill><FillForegnd>5</FillForegnd><FillPattern>1</FillPattern></Fill><vx:Fill><vx:FillForegnd F='THEME("FillColor")'>#4F81BD</vx:FillForegnd></vx:Fill><Char IX='0'><Font>1</Font><Size>0.25</Size></Char><vx:Char IX='0'><vx:Font F='THEME("LatinFont")'>2</vx:Font></vx:Char><Geom IX='0'><NoFill>0</NoFill><MoveTo IX='1'><X>0</X><Y>0</Y></MoveTo><LineTo IX='2'><X>2</X><Y>0</Y></LineTo><LineTo IX='3'><X>2</X><Y>1</Y></LineTo><LineTo IX='4'><X>0</X><Y>0</Y></LineTo></Geom><v14:Geom IX='0'><v14:NoQuickDrag>1</v14:NoQuickDrag></v14:Geom><Text>Themed</Text></Shape></Shapes></Page></Pages><SolutionXML Name='Model'><Model xmlns='http://example.com/solution'><xs:schema id='Data'><xs:element name='Row'/></xs:schema></Model></SolutionXML></VisioDocument>)vdx";

} // namespace ossiline::vdxtest
