/*
 * Implements the prompts interface with Qt dialogs. Each dialog gets the application's display
 * name when no title is given, and is parented to the given owner or else to the active window.
 * Message and prompt text goes through core::withLineFeeds before it is shown.
 */
#include "widgets/QtPrompts.h"

#include "core/LineBreaks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace widgets {
namespace {

    QString titleOrApplicationTitle(const QString& title)
    {
        return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
    }

    QWidget* dialogOwner(QWidget* owner)
    {
        return owner ? owner : QApplication::activeWindow();
    }

} // namespace

core::MessageAnswer QtPrompts::messageBox(const QString& text, const QString& title, core::MessageButtons buttons, core::MessageIcon icon)
{
    // Only Warning gets an icon; every other icon kind shows none. YesNo gets Yes and No, and
    // every other button set gets Ok.
    QMessageBox box(icon == core::MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    titleOrApplicationTitle(title),
                    core::withLineFeeds(text),
                    buttons == core::MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    dialogOwner(nullptr));
    QPushButton* preview = nullptr;
    if (buttons == core::MessageButtons::OkPreview) {
        // The extra button uses ActionRole, so clicking it closes the box without becoming the
        // exec result.
        preview = box.addButton(QStringLiteral("Preview Joined Drawing"), QMessageBox::ActionRole);
        preview->setObjectName(QStringLiteral("PreviewJoinedButton"));
        box.setDefaultButton(QMessageBox::Ok);
    }
    const int answer = box.exec();
    // A custom button is recognised through clickedButton, because exec's return value does not
    // identify it.
    if (preview && box.clickedButton() == preview)
        return core::MessageAnswer::Preview;
    // Ok and OkPreview boxes report Ok however they were closed, Escape included.
    if (buttons != core::MessageButtons::YesNo)
        return core::MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? core::MessageAnswer::Yes : core::MessageAnswer::No;
}

QString QtPrompts::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(dialogOwner(nullptr),
                                               titleOrApplicationTitle(title),
                                               core::withLineFeeds(prompt),
                                               QLineEdit::Normal,
                                               defaultText,
                                               &accepted);
    // A cancelled dialog returns a null string, whatever was typed.
    return accepted ? text : QString();
}

QStringList QtPrompts::openFiles(QWidget* owner, const core::OpenFilesRequest& request)
{
    QFileDialog dialog(dialogOwner(owner), request.title);
    dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A description that already shows its patterns, as "Visio Files (*.v*)" does, is the whole filter.
    const QString patterns = request.patterns.join(QLatin1Char(' '));
    // "Visio Files (*.v*)" with the pattern "*.v*" is used as it stands; "Drawings" with "*.vsd"
    // and "*.vsdx" becomes "Drawings (*.vsd *.vsdx)".
    dialog.setNameFilter(request.filterDescription.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")"))
                             ? request.filterDescription
                             : request.filterDescription + QStringLiteral(" (") + patterns + QStringLiteral(")"));
    // Cancelling gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen;
    for (const QString& file : dialog.selectedFiles())
        chosen << QDir::toNativeSeparators(file);
    return chosen;
}

QString QtPrompts::browseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder)
{
    // Gives an empty string when the dialog is cancelled.
    return QFileDialog::getExistingDirectory(dialogOwner(owner), prompt, initialFolder, QFileDialog::ShowDirsOnly);
}

bool QtPrompts::openFolder(const QString& path)
{
    // Hands the folder to the desktop's file manager and reports whether that succeeded.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace widgets
