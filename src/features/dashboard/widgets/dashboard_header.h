#pragma once
// The greeting band on top of the home: 44 pixels left free at the top for the window's drag strip,
// "Welcome back!", the subtitle, the student's name and grade, and the two ways in (the catalogue,
// emphasised, and the courses). It tells when it has been painted the first time, which is when the
// home starts loading.
#include <QWidget>

class QBoxLayout;

class FilledButton;
class OutlinedButton;
class StyledLabel;
class InfoChip;

class DashboardHeader : public QWidget {
    Q_OBJECT
public:
    explicit DashboardHeader(QWidget *parent = nullptr);

    // The signed-in student's name ("" when nobody is) and grade ("-" when nobody is).
    void setUser(const QString &fullName, const QString &gradeText);
    void retranslate();

    FilledButton *browseButton() const { return m_browse; }
    OutlinedButton *coursesButton() const { return m_courses; }
    QString nameText() const;
    QString gradeText() const;

Q_SIGNALS:
    void browseRequested();
    void coursesRequested();
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    StyledLabel *m_welcome;
    StyledLabel *m_subtitle;
    InfoChip *m_name;
    InfoChip *m_grade;
    FilledButton *m_browse;
    OutlinedButton *m_courses;
    QBoxLayout *m_buttons = nullptr;
    QString m_gradeValue = QStringLiteral("-");
    bool m_painted = false;
};
