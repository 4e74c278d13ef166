/*
 * Presents clickable non-button widgets to assistive technology as buttons. Once installFactory()
 * has run, Qt calls createPressable() when it needs an interface, and wantsPressable() decides
 * whether the widget gets one. The same test is repeated on later queries, so role and actions
 * follow the widget's present state.
 */
#include "core/widgets/pressable_accessible.h"

#include "core/widgets/card.h"

#include <QMetaObject>
#include <QVariant>

namespace {

// A true "pressable" property wins over the other tests. A Card otherwise qualifies only while
// clickable, and CaptionButton is matched by class name, so its type is not needed here.
bool wantsPressable(QObject *object)
{
    if (!object || !object->isWidgetType())
        return false;
    if (object->property("pressable").toBool())
        return true;
    if (auto *card = qobject_cast<Card *>(object))
        return card->isClickable();
    return object->inherits("CaptionButton");
}

QAccessibleInterface *createPressable(const QString &className, QObject *object)
{
    // Asked once per class of the object's hierarchy, most derived first: answer at the level where
    // Qt would otherwise fall back to a plain widget.
    if ((className == QLatin1String("Card") || className == QLatin1String("CaptionButton")
         || className == QLatin1String("QWidget"))
        && wantsPressable(object))
        return new PressableAccessible(static_cast<QWidget *>(object));
    // Null tells Qt to go on with its other factories and the base classes.
    return nullptr;
}

// The visible texts inside a widget, depth first, as the eye reads them.
void collectTexts(const QWidget *widget, QStringList &out)
{
    for (QObject *o : widget->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(widget))
            continue;
        // Static text is taken whole and not descended into; other widgets are searched for texts
        // further down. Visibility is tested relative to the parent, so texts are still found
        // while the page itself is hidden.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (iface && iface->role() == QAccessible::StaticText) {
            const QString name = iface->text(QAccessible::Name).simplified();
            if (!name.isEmpty())
                out.append(name);
            continue;
        }
        collectTexts(w, out);
    }
}

} // namespace

PressableAccessible::PressableAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Button) {}

void PressableAccessible::installFactory()
{
    // The static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(createPressable);
        return true;
    }();
    Q_UNUSED(installed);
}

bool PressableAccessible::pressable() const { return wantsPressable(widget()); }

QString PressableAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    // An explicit accessible name comes first, then the visible texts, then the tooltip. Labels
    // "Algebra" and "12 tasks" are read as "Algebra, 12 tasks".
    QString name = widget()->accessibleName();
    if (name.isEmpty()) {
        QStringList texts;
        collectTexts(widget(), texts);
        name = texts.join(QStringLiteral(", "));
    }
    if (name.isEmpty())
        name = widget()->toolTip();
    return name;
}

QAccessible::Role PressableAccessible::role() const
{
    // A Card that stops being clickable after this interface was created is reported as a grouping
    // from then on.
    return pressable() ? QAccessible::Button : QAccessible::Grouping;
}

QStringList PressableAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable() && widget()->isEnabled())
        names.prepend(pressAction());
    return names;
}

void PressableAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && pressable() && widget()->isEnabled()) {
        // "clicked" is looked up by name at run time, so the widget must have a signal or slot of
        // that name callable without arguments. The direct call finishes before doAction()
        // returns.
        QMetaObject::invokeMethod(widget(), "clicked", Qt::DirectConnection);
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList PressableAccessible::keyBindingsForAction(const QString &actionName) const
{
    // These names are only announced; the widget itself must handle the keys.
    if (actionName == pressAction())
        return {QStringLiteral("Space"), QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
