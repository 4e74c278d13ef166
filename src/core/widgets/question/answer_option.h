#pragma once
// One answer option of a question, the same in practice, exams and assigned tests: a rounded box
// with a marker at the reading start (a circle for one-of-several, a square for any-number), the
// option's text (TeX rewritten) and, once a verdict is in, a check or a cross at the end.
//
// It is a checkable button: a click or Space chooses it (a one-of-several option stays chosen when
// pressed again), Enter goes on to the screen, which submits. A locked option only shows its state.
// A screen reader hears a radio button or a check box named by the option's visible text, with its
// checked state and the verdict as its description.
#include <QAbstractButton>

class InteractionTracker;
class MathText;

class AnswerOption : public QAbstractButton {
    Q_OBJECT
public:
    // Radio-like (one of several) or checkbox-like (any number).
    enum class Kind { single, multiple };
    // What the check of the answer said about this option.
    enum class Verdict { none, correct, incorrect };

    explicit AnswerOption(QWidget *parent = nullptr);
    explicit AnswerOption(const QString &text, Kind kind = Kind::single, QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }

    // The source text, TeX included; shownText() is what the student sees and a screen reader reads.
    void setOptionText(const QString &text);
    QString sourceText() const;
    QString shownText() const;

    void setVerdict(Verdict verdict);
    Verdict verdict() const { return m_verdict; }
    // A locked option ignores clicks and keys (its answer was checked, or is being checked).
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // Everything the option shows, set at once (one repaint), for screens that refill the same
    // options question after question.
    void setState(const QString &text, bool selected, Verdict verdict, bool locked);

    bool isSelectedOption() const { return isChecked(); }
    bool isMarkedCorrect() const { return m_verdict == Verdict::correct; }
    bool isMarkedWrong() const { return m_verdict == Verdict::incorrect; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void nextCheckState() override;

private:
    void restyleText();
    void describe();
    QRect textRect(int width) const;

    MathText *m_text;
    InteractionTracker *m_interaction;
    Kind m_kind = Kind::single;
    Verdict m_verdict = Verdict::none;
    bool m_locked = false;
};
