-- Demonstration data of the embedded database, appended to schema.sql in the
-- catalogue bd.sql. Dates are relative to the day the database is built, so
-- that a report for today has amounts in every one of the ten day buckets.
-- Everything is generated here with recursive selects; nothing is random, so
-- two builds on the same day are identical.

INSERT INTO EMPRESA (NOME, NumContr) VALUES ('Velkor Demonstração, Lda.', '509876543');

-- Portfolio numbers 1 to 4 are active (-1), 5 is not (0).
INSERT INTO Carteira (Codigo, Descri, activo) VALUES
    (1, 'Carteira Geral', -1),
    (2, 'Fornecedores Nacionais', -1),
    (3, 'Fornecedores Estrangeiros', -1),
    (4, 'Imobilizado', -1),
    (5, 'Carteira Antiga', 0);

-- One group code longer than three characters; one group with no supplier.
INSERT INTO Grupos_Empresa (Codigo, Descricao) VALUES
    ('G01', 'Grupo Lusíada'),
    ('G02', 'Grupo Atlântico'),
    ('G03', 'Grupo Douro'),
    ('G04', 'Grupo Tejo'),
    ('IBER', 'Grupo Ibérico'),
    ('G05', 'Grupo Sem Fornecedores');

-- 200 suppliers F0001..F0200: an activity, a family name and a legal form.
-- Every seventh supplier has an empty group, the one after it none at all.
INSERT INTO Fornec (CODIGO, NOME, Grupo_Empresa)
WITH RECURSIVE
    n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200),
    activity(k, a) AS (VALUES
        (0, 'Têxteis'), (1, 'Metalúrgica'), (2, 'Cerâmica'), (3, 'Transportes'),
        (4, 'Construções'), (5, 'Papelaria'), (6, 'Serralharia'), (7, 'Vinhos'),
        (8, 'Cortiças'), (9, 'Informática'), (10, 'Mármores'), (11, 'Conservas'),
        (12, 'Tipografia'), (13, 'Electricidade'), (14, 'Madeiras'), (15, 'Calçado'),
        (16, 'Plásticos'), (17, 'Azulejos'), (18, 'Moagem'), (19, 'Vidros')),
    family(k, f) AS (VALUES
        (0, 'Silva'), (1, 'Santos'), (2, 'Ferreira'), (3, 'Pereira'), (4, 'Oliveira'),
        (5, 'Costa'), (6, 'Rodrigues'), (7, 'Martins'), (8, 'Sousa'), (9, 'Gonçalves')),
    form(k, s) AS (VALUES
        (0, ', Lda.'), (1, ', S.A.'), (2, ' & Filhos, Lda.'), (3, ' Unipessoal, Lda.'),
        (4, ' & Irmão, Lda.'))
SELECT printf('F%04d', i),
       a || ' ' || f || s,
       CASE i % 7
           WHEN 0 THEN 'G01' WHEN 1 THEN 'G02' WHEN 2 THEN 'G03' WHEN 3 THEN 'G04'
           WHEN 4 THEN 'IBER' WHEN 5 THEN '' ELSE NULL END
FROM n
JOIN activity ON activity.k = (i - 1) % 20
JOIN family ON family.k = ((i - 1) / 20) % 10
JOIN form ON form.k = (i * 3) % 5;

-- 3000 single documents. The due date runs from 400 days before the build day
-- to 300 days after it; about one in five is a credit note (debcred 1, lowers
-- the balance), the rest invoices (debcred 2). Portfolio 1 carries most
-- documents, portfolio 5 (inactive) a few. Some have no due date, some an
-- amount already in a bill (VLTIT <> 0), some nothing open.
INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, DataVenc,
                      VlPENESC, VLTIT, TpCNT)
WITH RECURSIVE
    n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000),
    doc(i, offset, credit, docdate) AS (
        SELECT i, ((i * 7919) % 701) - 400, (i % 5 = 0),
               min(datetime('now', 'start of day',
                            (((i * 7919) % 701) - 400 - 30 * (1 + (i % 4))) || ' days'),
                   datetime('now', 'start of day'))
        FROM n)
SELECT printf('F%04d', 1 + (i * 37) % 200),
       1,
       CASE WHEN credit THEN 1 ELSE 2 END,
       CASE WHEN credit THEN 'NC' ELSE 'FT' END,
       CAST(strftime('%Y', docdate) AS INTEGER),
       i,
       docdate,
       CASE WHEN i % 97 = 0 THEN NULL
            ELSE datetime('now', 'start of day', offset || ' days') END,
       CASE WHEN i % 89 = 0 THEN 0
            ELSE round(50 + ((i * 7331) % 500000) / 100.0, 2) END,
       CASE WHEN i % 53 = 0 THEN round(25 + (i % 400), 2) ELSE 0 END,
       CASE WHEN i % 10 < 6 THEN 1 WHEN i % 10 = 6 THEN 2 WHEN i % 10 = 7 THEN 3
            WHEN i % 10 = 8 THEN 4 ELSE 5 END
FROM doc;

-- 300 invoices paid in three instalments 30 days apart: one document number,
-- three open rows with their own due dates.
INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, DataVenc,
                      VlPENESC, VLTIT, TpCNT)
WITH RECURSIVE
    n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300),
    part(k) AS (VALUES (1), (2), (3)),
    doc(i, base, docdate) AS (
        SELECT i, ((i * 389) % 500) - 330,
               min(datetime('now', 'start of day', (((i * 389) % 500) - 330) || ' days'),
                   datetime('now', 'start of day'))
        FROM n)
SELECT printf('F%04d', 1 + (i * 53) % 200),
       1,
       2,
       'FP',
       CAST(strftime('%Y', docdate) AS INTEGER),
       10000 + i,
       docdate,
       datetime('now', 'start of day', (base + 30 * k) || ' days'),
       round((300 + (i * 4127) % 90000 / 100.0) / 3, 2),
       0,
       CASE WHEN i % 4 = 0 THEN 2 ELSE 1 END
FROM doc, part;

-- Rows the report never shows: customers (TPTERC 2) and a supplier code that
-- has no supplier record.
INSERT INTO PENDENTE (TERCEIRO, TPTERC, debcred, TpDoc, SERIE, NNUMDOC, DataDoc, DataVenc,
                      VlPENESC, VLTIT, TpCNT)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
SELECT CASE WHEN i % 10 = 0 THEN 'X9999' ELSE printf('F%04d', 1 + (i * 11) % 200) END,
       CASE WHEN i % 10 = 0 THEN 1 ELSE 2 END,
       1 + i % 2,
       'FA',
       CAST(strftime('%Y', 'now') AS INTEGER),
       20000 + i,
       datetime('now', 'start of day', (-i) || ' days'),
       datetime('now', 'start of day', (60 - i) || ' days'),
       round(100 + i * 3.75, 2),
       0,
       1
FROM n;

ANALYZE;
