// What assistive tools are told about the controls that show no label of their own.
#include "app/Form1.h"

#include "filelist/ListView.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace app {

void Form1::describeControls()
{
    Text1->setAccessibleName(QStringLiteral("Output folder"));
    // Its caption, "...", says nothing of what it does.
    PushButton3->setAccessibleName(QStringLiteral("Choose output folder"));
    PushButton3->setAccessibleDescription(
        QStringLiteral("Opens a folder browser to choose the folder the joined drawing is saved in"));
    Text1->setAccessibleDescription(
        QStringLiteral("The folder the joined drawing is saved in when \"Save results to this folder:\" is selected"));

    // The bar's text changes with the run (see Form1_Join.cpp); its name follows it.
    ProgressBar1->setAccessibleName(ProgressBar1->text());
    ProgressBar1->setAccessibleDescription(
        QStringLiteral("Progress of the join: the file being joined, and the share of the list started"));

    ListView1->setAccessibleName(QStringLiteral("Visio files to join, in join order"));
    ListView1->setAccessibleDescription(ListView1->toolTip());
}

} // namespace app
