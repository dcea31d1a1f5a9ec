#pragma once

#include <QString>

namespace rq {

// Who is logged in and to which company database. Written by each successful login, read by
// every window (creator columns, permission tests, user filters, the report program, approval
// links). Kept only in memory for the run.
struct Sesion
{
    int UsuarioId = 0;        // USUARIO_ID in the host's USUARIOS; 0 for SYSDBA
    QString UsuarioNombre;    // NOMBRE of that row: the login name in upper case
    QString Contrasenia;      // the password typed at login; never stored, shown or logged
    QString RutaBaseDatos;    // company database as connected: server prefix, folder, file
    QString RutaCarpetaDatos; // server prefix followed by the data folder
    QString ArchivoEmpresa;   // NOMBRE_CORTO of the company followed by ".fdb"
};

// The program's session.
Sesion &sesion();

} // namespace rq
