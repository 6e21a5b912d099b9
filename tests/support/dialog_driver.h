// Working a settings dialog from a test as a user would: its showing slot called, the
// dialog acted on once shown, every message box closed and its text kept, a file made
// impossible to replace (even for root), and the bytes a save leaves.
#pragma once

#include "app/mwtrap.h"
#include "app/translation.h"
#include "support/config_bytes.h"
#include "support/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace dialogdriver {

inline QStringList sorted(QStringList items)
{
    std::sort(items.begin(), items.end());
    return items;
}

inline QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The lines in the files' code page, each ended by a line feed.
inline QByteArray linesBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += configbytes::cp1251(line) + '\n';
    return bytes;
}

// Closes every message box as soon as it shows and keeps its text. Watching the shows
// sees each box, whoever closes it (the main window's start leaves a closer running).
class BoxCloser : public QObject {
public:
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            texts << box->text();
            QMetaObject::invokeMethod(box, [box]() { box->done(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

// Runs `step` while every message box that opens is closed; the boxes' texts.
inline QStringList boxesDuring(const std::function<void()>& step)
{
    BoxCloser closer;
    qApp->installEventFilter(&closer);
    step();
    qApp->removeEventFilter(&closer);
    return closer.texts;
}

// Calls a showing slot and works its dialog with `act` once it is shown; `act` ends it.
// The texts of the message boxes that opened meanwhile.
inline QStringList showDialog(mwTrap* window, void (mwTrap::*slot)(),
                              std::function<void(QDialog*)> act)
{
    modal::whenShown(act);
    return boxesDuring([&]() { (window->*slot)(); });
}

// Pastes `text` over a line edit's text from the clipboard, as a user brings in the line
// breaks and tabs that no key types.
inline void pasteInto(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// True when some character of `text` is typed by no key.
inline bool needsPasting(const QString& text)
{
    for (const QChar c : text)
        if (!c.isPrint())
            return true;
    return false;
}

inline void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline QAbstractButton* saveButton(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

inline QAbstractButton* cancelButton(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
}

// Ends a dialog without changing its file: by one of the three ways out, or by "Save"
// while the file cannot be replaced.
inline void endUnsaved(QDialog* dialog, const QString& how)
{
    if (how == QLatin1String("Cancel"))
        click(cancelButton(dialog));
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        dialog->close();
    else
        click(saveButton(dialog));
}

inline void addUnsavedWays(bool withLockedFile)
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close button") << "close";
    if (withLockedFile)
        QTest::newRow("file cannot be replaced") << "locked";
}

// A file that not even root may replace, while the object lives.
class LockedFile {
public:
    explicit LockedFile(const QString& name) : path_(QFileInfo(name).absoluteFilePath())
    {
        locked_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    ~LockedFile()
    {
        if (locked_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    bool locked() const { return locked_; }
    // Locks `name` when the test case is the one of a file that cannot be replaced.
    static std::unique_ptr<LockedFile> forCase(const QString& how, const QString& name)
    {
        if (how != QLatin1String("locked"))
            return nullptr;
        return std::make_unique<LockedFile>(name);
    }

private:
    QString path_;
    bool locked_ = false;
};

// One warning naming the file when the save was to fail, none otherwise.
inline void checkSaveWarning(const QStringList& boxes, bool saveFailed, const QString& fileName)
{
    if (!saveFailed) {
        QCOMPARE(boxes, QStringList());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QStringLiteral("The file \"%1\" was not saved: ").arg(fileName)),
             qPrintable(boxes[0]));
}

// Loads the Russian catalogue, and lets the button boxes take the language change before
// a showing slot relabels their buttons.
inline void installRussian(QTranslator* translator)
{
    qputenv("LANG", "ru_RU.UTF-8");
    installTranslation(translator);
    QCoreApplication::processEvents();
}

inline void removeRussian(QTranslator* translator)
{
    QCoreApplication::removeTranslator(translator);
    QCoreApplication::processEvents();
    qputenv("LANG", "C.UTF-8");
}

}  // namespace dialogdriver
