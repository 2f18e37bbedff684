-- Tables of the ERP database that the report reads, as SQLite keeps them.
-- Code columns compare without regard to case, as SQL Server's usual
-- collation does; dates are ISO text "yyyy-mm-dd hh:mm:ss".
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;

CREATE TABLE EMPRESA (
    NOME      TEXT,
    NumContr  TEXT
);

CREATE TABLE Carteira (
    Codigo  INTEGER PRIMARY KEY,
    Descri  TEXT,
    activo  INTEGER NOT NULL DEFAULT -1
);

CREATE TABLE Grupos_Empresa (
    Codigo     TEXT COLLATE NOCASE PRIMARY KEY,
    Descricao  TEXT
);

CREATE TABLE Fornec (
    CODIGO         TEXT COLLATE NOCASE PRIMARY KEY,
    NOME           TEXT,
    Grupo_Empresa  TEXT COLLATE NOCASE
);

CREATE TABLE PENDENTE (
    ID        INTEGER PRIMARY KEY,
    TERCEIRO  TEXT COLLATE NOCASE NOT NULL,
    TPTERC    INTEGER NOT NULL,
    debcred   INTEGER,
    TpDoc     TEXT COLLATE NOCASE,
    SERIE     INTEGER,
    NNUMDOC   INTEGER,
    DataDoc   TEXT,
    DataVenc  TEXT,
    VlPENESC  NUMERIC(19, 4) NOT NULL DEFAULT 0,
    VLTIT     NUMERIC(19, 4) NOT NULL DEFAULT 0,
    TpCNT     INTEGER
);

-- Covers both ageing statements: without it each correlated sub-select of
-- the summary scans the whole table, and the detail looks every document up
-- in the table for its identifier and dates.
CREATE INDEX IX_PENDENTE_IDADE
    ON PENDENTE (TERCEIRO, TPTERC, TpCNT, DataVenc, debcred, VlPENESC, VLTIT,
                 TpDoc, SERIE, NNUMDOC, DataDoc);
