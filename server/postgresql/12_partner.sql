-- The sample's partners: a lookup table whose integer code ("cod") is not its key ("id"). Documents name
-- their partner by that code (brx.document.cod_partener); the code is not a foreign key, so that a code
-- the table lacks can be shown as such.
CREATE SCHEMA IF NOT EXISTS brx;

CREATE SEQUENCE IF NOT EXISTS brx.seq_partener START 7000000001;

CREATE TABLE IF NOT EXISTS brx.partener (
    id        bigint PRIMARY KEY,
    cod       integer NOT NULL UNIQUE,
    denumire  varchar(100) NOT NULL,
    oras      varchar(60)
);
