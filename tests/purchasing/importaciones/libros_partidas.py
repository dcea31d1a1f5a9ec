#!/usr/bin/env python3
"""Workbooks of requisition lines for the import tests, written the way users' spreadsheet
programs write them: each one as an Excel 97-2003 workbook (.xls, with xlwt) and as an Excel
2007 workbook (.xlsx, with openpyxl), into the folder given as the only argument.

A cell is a text, a number, a date (written as a real date cell) or None (left empty).
"""
import datetime
import os
import sys

ENCABEZADO = ['Clave artículo', 'Nombre artículo', 'Unidades', 'Clave proveedor',
              'Fecha requerida', 'Descripción']
FECHA = datetime.date(2030, 6, 15)

LIBROS = {
    # Good rows: a key with a text date, a name only with a date cell, a supplier, a
    # description, units as a number cell and as text with decimals.
    'buenas': [
        ENCABEZADO,
        ['HOJ-001', None, 5, 'PAP-01', '15/06/2030', 'Para el archivo'],
        [None, 'Tóner negro', '2.5', None, FECHA, None],
        ['HOJ-001', 'Un nombre que no cuenta', 1, None, '01/07/2030', None],
    ],
    # One row per problem, and a good row first and last.
    'errores': [
        ENCABEZADO,
        ['HOJ-001', None, 1, None, '15/06/2030', None],
        ['HOJ-001', None, 2, 'NOEXISTE', '31/02/2030', None],
        ['NOEXISTE-ART', None, 'x', None, 'mañana', None],
        ['BAJ-001', None, 1, None, '15/06/2030', None],
        ['HOJ-001', None, 'cinco', None, '15/06/2030', None],
        ['HOJ-001', None, None, None, '15/06/2030', None],
        ['HOJ-001', None, -3, None, '15/06/2030', None],
        ['SIN-IVA', None, 1, None, '15/06/2030', None],
        ['HOJ-001', None, 4, None, None, None],
        ['FUERA-01', None, 1, None, '15/06/2030', None],
        ['HOJ-001', None, 1, None, '01/01/2150', None],
        [None, 'Tóner negro', 1, None, FECHA, 'Último renglón'],
    ],
    'solo_encabezado': [ENCABEZADO],
    # The header is the first used row, wherever it stands: rows keep their sheet numbers.
    'desplazado': [
        [],
        [],
        ENCABEZADO,
        ['NOEXISTE-ART', None, 1, None, None, None],
    ],
}


def escribir_xls(ruta, filas):
    import xlwt
    libro = xlwt.Workbook(encoding='utf-8')
    hoja = libro.add_sheet('Partidas')
    fecha = xlwt.easyxf(num_format_str='dd/mm/yyyy')
    for f, fila in enumerate(filas):
        for c, valor in enumerate(fila):
            if valor is None:
                continue
            if isinstance(valor, datetime.date):
                hoja.write(f, c, valor, fecha)
            else:
                hoja.write(f, c, valor)
    libro.save(ruta)


def escribir_xlsx(ruta, filas):
    import openpyxl
    libro = openpyxl.Workbook()
    hoja = libro.active
    hoja.title = 'Partidas'
    for f, fila in enumerate(filas):
        for c, valor in enumerate(fila):
            if valor is None:
                continue
            celda = hoja.cell(row=f + 1, column=c + 1, value=valor)
            if isinstance(valor, datetime.date):
                celda.number_format = 'dd/mm/yyyy'
    libro.save(ruta)


def main():
    carpeta = sys.argv[1]
    for nombre, filas in LIBROS.items():
        escribir_xls(os.path.join(carpeta, nombre + '.xls'), filas)
        escribir_xlsx(os.path.join(carpeta, nombre + '.xlsx'), filas)


if __name__ == '__main__':
    main()
