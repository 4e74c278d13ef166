#pragma once
// A Material drop-down field: the text field's box with a floating label, a leading icon, the
// current item's text and a drop arrow. Click, Enter, Space or Alt+Down opens the item menu;
// Up and Down step through the items without opening it.
#include <QStringList>
#include <QWidget>

class InteractionTracker;

class DropDown : public QWidget {
    Q_OBJECT
public:
    explicit DropDown(const QString &label = {}, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    void setPrefixIcon(const QString &iconName);
    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }
    // -1 shows an empty field.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QString currentText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void openMenu();

Q_SIGNALS:
    // Emitted when the user or setCurrentIndex changes the index.
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_label;
    QString m_prefixIcon;
    QStringList m_items;
    int m_current = -1;
    bool m_menuOpen = false;
    InteractionTracker *m_interaction;
};
