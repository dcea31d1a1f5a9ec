#pragma once

// The fresh company the workbook-import benches start from: the folder emptied, a host data
// folder with the company DEMO and the module schema made in it, and the bench's catalogue
// (`catalogo`, one SQL statement, usually an EXECUTE BLOCK) run in it as the embedded
// administrator. Answers the company file; throws what the steps throw.

#include "common/libros/LibroTexto.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "hostdb/HostDb.h"
#include "tools/enlazor/Enlazor.h"

#include <QDir>
#include <QString>

namespace rq::bench {

inline QString empresaLibroBench(const QString &carpeta, const char *catalogo)
{
    QDir(carpeta).removeRecursively();
    hostdb::DataFolderOptions opciones;
    opciones.companies = {QStringLiteral("DEMO")};
    enlazor::buildModuleDataFolder(carpeta, opciones);
    const QString empresa = QDir(carpeta).filePath(QStringLiteral("DEMO.fdb"));
    Database db;
    db.attach(hostdb::embeddedAdmin(empresa));
    Transaction tr(db);
    tr.execute(QString::fromUtf8(catalogo));
    tr.commit();
    return empresa;
}

// The rows of the first sheet of `archivo` read as an import reads them (its first `columnas`
// columns), and nothing else done with them: the reading's share of an import's time.
inline int filasDelLibro(const QString &archivo, int columnas = 26)
{
    libros::LectorHoja lector(archivo, columnas);
    libros::FilaLibro fila;
    int filas = 0;
    while (lector.siguiente(fila))
        ++filas;
    return filas;
}

} // namespace rq::bench
