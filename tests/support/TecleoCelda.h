#pragma once

// Typing into a grid cell as a user does: the cell's own edit opened, its text replaced key by
// key. Grids that keep a refused text in the edit are checked through the edit found here.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

namespace rq::test {

// The edit open on `celda`, or null when none is.
inline QLineEdit *edicionDeCelda(QAbstractItemView *rejilla, const QModelIndex &celda)
{
    return qobject_cast<QLineEdit *>(rejilla->indexWidget(celda));
}

// `texto` typed over what `celda` holds (an empty text deletes it); the edit typed into, or null
// when the cell opened none.
inline QLineEdit *teclearEnCelda(QAbstractItemView *rejilla, const QModelIndex &celda,
                                 const QString &texto)
{
    // An edit closed before is deleted first: the one found is the cell's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rejilla->setCurrentIndex(celda);
    rejilla->edit(celda);
    QLineEdit *e = edicionDeCelda(rejilla, celda);
    if (e) {
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
    }
    return e;
}

} // namespace rq::test
