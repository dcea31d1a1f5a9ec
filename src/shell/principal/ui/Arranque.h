#pragma once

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

} // namespace rq
