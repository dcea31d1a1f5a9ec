// Makes the demo that scripts/run.sh starts (see Demo.h).
//   rq-demo <data folder> <program folder> <report folder>
#include "tools/demo/Demo.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: rq-demo <data folder> <program folder> <report folder>\n";
        return 2;
    }
    const QString error = rq::demo::ConstruirDemo({args.at(0), args.at(1), args.at(2)});
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
