#include "widgets/UntitledFrame.h"

#include <QAccessibleWidget>

namespace widgets {
namespace {

    // What assistive tools learn of an untitled frame: a grouping without a name, labelled by nothing.
    class UntitledFrameAccessible : public QAccessibleWidget
    {
    public:
        explicit UntitledFrameAccessible(QWidget* frame)
            : QAccessibleWidget(frame, QAccessible::Grouping)
        {
        }

        QString text(QAccessible::Text kind) const override
        {
            return kind == QAccessible::Name ? QString() : QAccessibleWidget::text(kind);
        }

        // Qt gives a widget inside a captioned frame a label relation to that frame, and screen
        // readers take a label as the name of a widget that has none. A frame has no label of its own.
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
        {
            QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related = QAccessibleWidget::relations(match);
            related.removeIf([](const auto& relation) { return relation.second == QAccessible::Label; });
            return related;
        }
    };

    QAccessibleInterface* untitledFrameAccessible(const QString& className, QObject* object)
    {
        if (className == QLatin1String(UntitledFrame::staticMetaObject.className()) && object->isWidgetType())
            return new UntitledFrameAccessible(static_cast<QWidget*>(object));
        return nullptr;
    }

} // namespace

UntitledFrame::UntitledFrame(QWidget* parent)
    : QGroupBox(parent)
{
    // Qt keeps a factory once however often it is installed; it serves only this class.
    QAccessible::installFactory(untitledFrameAccessible);
}

} // namespace widgets
