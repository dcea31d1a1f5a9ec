#pragma once

#include <functional>
#include <memory>

namespace rq {

class LoginService;
class Modulo;
class TForm1;
class TfmConfigConexion;

// Joins the login window to the module window: the company's status texts and default
// transactions when a company is connected, and the module window with its start-up after a
// successful login.
void enlazarInicio(Modulo &modulo, LoginService &login, TfmConfigConexion &fmConfigConexion,
                   TForm1 &form1);

// The program's exit code when a feature's registration was refused at start.
inline constexpr int kSalidaRegistroRechazado = 3;

// Makes the module window with `crear`. A registration refused meanwhile (ErrorRegistro: a
// programming fault of a feature) is shown to the user and gives null; the program then ends
// with kSalidaRegistroRechazado instead of starting with a command missing.
std::unique_ptr<TForm1> crearVentanaModulo(const std::function<std::unique_ptr<TForm1>()> &crear);

} // namespace rq
