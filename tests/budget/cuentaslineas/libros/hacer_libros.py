#!/usr/bin/python3
# Makes the small workbooks the account-per-line tests read, with Debian's python3-openpyxl
# (.xlsx) and python3-xlwt (.xls), as the users' spreadsheets make them. Run it from anywhere
# after changing a sheet here and commit the workbooks with it:
#
#   /usr/bin/python3 tests/budget/cuentaslineas/libros/hacer_libros.py
#
# A str is a text cell, an int or float a number cell, None an empty cell.
import os

import openpyxl
import xlwt

AQUI = os.path.dirname(os.path.abspath(__file__))

ENCABEZADO_REGLAS = ["Departamento", "Centro", "Fondo", "Línea", "Cuenta", "Tipo"]

# Rules: a department by its key (one of them a number cell), a line by its secondary key, a
# type as a number cell and as text; a department and a line that already have a rule; a blank
# row in between.
REGLAS = [
    ENCABEZADO_REGLAS,
    ["MANT", "ADM", "FG", None, None, "1"],
    [None, None, None, "PAP", "5100-01", 2],
    [101, "OBR", "FG", None, None, 1],
    [None, None, None, None, None, None],
    ["MANT", "EST", "FE", None, None, "1"],
    [None, None, None, "LIM", "5100-03", "2"],
]

# A good row, then a type written with a comma: nothing of the file may stay.
REGLAS_TIPO = [
    ENCABEZADO_REGLAS,
    ["MANT", "ADM", "FG", None, None, "1"],
    [None, None, None, "PAP", "5100-01", "1,0"],
]

# A good row, then an account written with thousands separators (the account "1250" exists):
# it finds nothing and stops the import.
REGLAS_CLAVE = [
    ENCABEZADO_REGLAS,
    ["MANT", "ADM", "FG", None, None, "1"],
    [None, None, None, "PAP", "1,250.00", "2"],
]

REGLAS_ENCABEZADO = [ENCABEZADO_REGLAS]


def etapas(prefijo):
    return [prefijo + ".%d" % i for i in range(1, 8)]


# Accounts, no header: an existing budget account (cost centre in other letters), two new ones
# (one with an unknown type), a row whose account and centre are both unknown, an account
# written with thousands separators and the same account as a number cell.
CUENTAS = [
    ["5100-01", "administración"] + etapas("8.1") + ["Capital"],
    ["5100-02", "OBRAS"] + etapas("8.2") + ["capital"],
    ["5100-03", "Obras"] + etapas("8.3") + ["Sin tipo"],
    ["9999-99", "Ninguno"] + etapas("8.4") + ["Capital"],
    ["1,250.00", "Obras"] + etapas("8.5") + ["Capital"],
    [1250, "Obras"] + etapas("8.6") + ["Capital"],
]

# A good row, then a stage account longer than its column holds: the server refuses the row
# and the whole run is undone.
CUENTAS_ERROR = [
    ["5100-02", "Obras"] + etapas("8.2") + ["Capital"],
    ["5100-03", "Obras", "9" * 81] + etapas("8.3")[1:] + ["Capital"],
]


def xlsx(nombre, filas):
    libro = openpyxl.Workbook()
    hoja = libro.active
    for r, fila in enumerate(filas, start=1):
        for c, valor in enumerate(fila, start=1):
            if valor is not None:
                hoja.cell(row=r, column=c, value=valor)
    libro.save(os.path.join(AQUI, nombre))


def xls(nombre, filas):
    libro = xlwt.Workbook(encoding="utf-8")
    hoja = libro.add_sheet("Hoja1")
    for r, fila in enumerate(filas):
        for c, valor in enumerate(fila):
            if valor is not None:
                hoja.write(r, c, valor)
    libro.save(os.path.join(AQUI, nombre))


xlsx("reglas.xlsx", REGLAS)
xls("reglas.xls", REGLAS)
xlsx("reglas_tipo.xlsx", REGLAS_TIPO)
xls("reglas_clave.xls", REGLAS_CLAVE)
xlsx("reglas_encabezado.xlsx", REGLAS_ENCABEZADO)
xlsx("cuentas.xlsx", CUENTAS)
xls("cuentas.xls", CUENTAS)
xlsx("cuentas_error.xlsx", CUENTAS_ERROR)
