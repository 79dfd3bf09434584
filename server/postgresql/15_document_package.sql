-- A sample object with two levels of details in the owner schema "brx": a document, its lines and each
-- line's lots, their per-session work tables and the package PKG_DOCUMENT that the net-edited master and
-- detail tables call. Keys are 64-bit; documents are numbered past the 32-bit range on purpose. Rows new
-- in the work tables carry temporary negative keys (-1, -2, ...) that SP_POSTRECORDS replaces.
CREATE SCHEMA IF NOT EXISTS brx;

CREATE SEQUENCE IF NOT EXISTS brx.seq_document START 5000000001;
CREATE SEQUENCE IF NOT EXISTS brx.seq_document_linie;
CREATE SEQUENCE IF NOT EXISTS brx.seq_document_lot;

CREATE TABLE IF NOT EXISTS brx.document (
    id        bigint PRIMARY KEY,
    numar     varchar(20) NOT NULL,
    partener  varchar(100),
    total     numeric(17, 2),
    blocat    integer NOT NULL DEFAULT 0,
    anulat    smallint NOT NULL DEFAULT 0
);
-- A blocked or cancelled document (blocat / anulat not 0) is shown, never edited.
ALTER TABLE brx.document ADD COLUMN IF NOT EXISTS blocat integer NOT NULL DEFAULT 0;
ALTER TABLE brx.document ADD COLUMN IF NOT EXISTS anulat smallint NOT NULL DEFAULT 0;
-- The partner by its code in brx.partener (12_partner.sql), chosen through a lookup.
ALTER TABLE brx.document ADD COLUMN IF NOT EXISTS cod_partener integer;
CREATE TABLE IF NOT EXISTS brx.document_linie (
    id           bigint PRIMARY KEY,
    id_document  bigint NOT NULL REFERENCES brx.document (id),
    nr_crt       integer,
    articol      varchar(100) NOT NULL,
    cantitate    numeric(15, 3)
);
-- The line's article by its key in brx.articol (an integer code), chosen through a lookup column.
ALTER TABLE brx.document_linie ADD COLUMN IF NOT EXISTS id_articol integer;
CREATE INDEX IF NOT EXISTS document_linie_doc ON brx.document_linie (id_document);
CREATE TABLE IF NOT EXISTS brx.document_lot (
    id        bigint PRIMARY KEY,
    id_linie  bigint NOT NULL REFERENCES brx.document_linie (id),
    lot       varchar(30) NOT NULL,
    cantitate numeric(15, 3)
);
CREATE INDEX IF NOT EXISTS document_lot_linie ON brx.document_lot (id_linie);

-- Work rows are scratch that a crash may lose (unlogged), found by session and key.
CREATE UNLOGGED TABLE IF NOT EXISTS brx.tmp_document_rows (
    sid bigint NOT NULL DEFAULT brx.session_id(),
    id bigint, numar varchar(20), partener varchar(100), total numeric(17, 2), blocat integer, anulat smallint
);
ALTER TABLE brx.tmp_document_rows ADD COLUMN IF NOT EXISTS blocat integer;
ALTER TABLE brx.tmp_document_rows ADD COLUMN IF NOT EXISTS anulat smallint;
ALTER TABLE brx.tmp_document_rows ADD COLUMN IF NOT EXISTS cod_partener integer;
CREATE INDEX IF NOT EXISTS tmp_document_rows_sid ON brx.tmp_document_rows (sid, id);
CREATE OR REPLACE VIEW brx.tmp_document AS
    SELECT id, numar, partener, total, blocat, anulat, cod_partener FROM brx.tmp_document_rows
    WHERE sid = brx.session_id()
    WITH CASCADED CHECK OPTION;

CREATE UNLOGGED TABLE IF NOT EXISTS brx.tmp_document_linie_rows (
    sid bigint NOT NULL DEFAULT brx.session_id(),
    id bigint, id_document bigint, nr_crt integer, articol varchar(100), cantitate numeric(15, 3)
);
ALTER TABLE brx.tmp_document_linie_rows ADD COLUMN IF NOT EXISTS id_articol integer;
CREATE INDEX IF NOT EXISTS tmp_document_linie_rows_sid ON brx.tmp_document_linie_rows (sid, id);
CREATE OR REPLACE VIEW brx.tmp_document_linie AS
    SELECT id, id_document, nr_crt, articol, cantitate, id_articol FROM brx.tmp_document_linie_rows
    WHERE sid = brx.session_id() WITH CASCADED CHECK OPTION;

CREATE UNLOGGED TABLE IF NOT EXISTS brx.tmp_document_lot_rows (
    sid bigint NOT NULL DEFAULT brx.session_id(),
    id bigint, id_linie bigint, lot varchar(30), cantitate numeric(15, 3)
);
CREATE INDEX IF NOT EXISTS tmp_document_lot_rows_sid ON brx.tmp_document_lot_rows (sid, id);
CREATE OR REPLACE VIEW brx.tmp_document_lot AS
    SELECT id, id_linie, lot, cantitate FROM brx.tmp_document_lot_rows WHERE sid = brx.session_id()
    WITH CASCADED CHECK OPTION;

-- Fills the three work tables with the document, its lines and their lots.
CREATE OR REPLACE PROCEDURE brx."pkg_document$sp_gotorecord"(p_id numeric)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM brx.tmp_document;
    DELETE FROM brx.tmp_document_linie;
    DELETE FROM brx.tmp_document_lot;
    INSERT INTO brx.tmp_document (id, numar, partener, total, blocat, anulat, cod_partener)
        SELECT id, numar, partener, total, blocat, anulat, cod_partener FROM brx.document WHERE id = p_id;
    INSERT INTO brx.tmp_document_linie (id, id_document, nr_crt, articol, cantitate, id_articol)
        SELECT id, id_document, nr_crt, articol, cantitate, id_articol FROM brx.document_linie
        WHERE id_document = p_id;
    INSERT INTO brx.tmp_document_lot (id, id_linie, lot, cantitate)
        SELECT t.id, t.id_linie, t.lot, t.cantitate FROM brx.document_lot t
        JOIN brx.document_linie l ON l.id = t.id_linie WHERE l.id_document = p_id;
END $$;

-- Locks the document's row inside the caller's transaction; a row another session holds fails at once.
CREATE OR REPLACE PROCEDURE brx."pkg_document$sp_lockrecord"(p_id numeric)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM brx.document WHERE id = p_id FOR UPDATE NOWAIT;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Record not found' USING ERRCODE = 'no_data_found';
    END IF;
EXCEPTION
    WHEN lock_not_available THEN
        RAISE EXCEPTION 'Record Locked' USING ERRCODE = 'lock_not_available';
END $$;

-- Takes the document's row first, so that a document being edited elsewhere is refused at once.
CREATE OR REPLACE PROCEDURE brx."pkg_document$sp_deleterecord"(p_id numeric)
LANGUAGE plpgsql AS $$
BEGIN
    BEGIN
        PERFORM 1 FROM brx.document WHERE id = p_id FOR UPDATE NOWAIT;
    EXCEPTION
        WHEN lock_not_available THEN
            RAISE EXCEPTION 'Record Locked' USING ERRCODE = 'lock_not_available';
    END;
    DELETE FROM brx.document_lot WHERE id_linie IN (SELECT id FROM brx.document_linie WHERE id_document = p_id);
    DELETE FROM brx.document_linie WHERE id_document = p_id;
    DELETE FROM brx.document WHERE id = p_id;
END $$;

-- Prepares the work tables for a new document: empty.
CREATE OR REPLACE PROCEDURE brx."pkg_document$sp_insertrecord"()
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM brx.tmp_document;
    DELETE FROM brx.tmp_document_linie;
    DELETE FROM brx.tmp_document_lot;
END $$;

-- Empties the detail work tables.
CREATE OR REPLACE PROCEDURE brx."pkg_document$sp_cleartemps"()
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM brx.tmp_document_linie;
    DELETE FROM brx.tmp_document_lot;
END $$;

-- Writes the work tables back: p_new 1 inserts a new document, 0 updates the one in the work table.
-- Lines and lots with temporary (negative or missing) keys get new ones; those no longer in the work
-- tables go. p_key then holds the document's key.
CREATE OR REPLACE PROCEDURE brx."pkg_document$sp_postrecords"(p_new numeric, INOUT p_key numeric)
LANGUAGE plpgsql AS $$
DECLARE
    r brx.tmp_document%ROWTYPE;
BEGIN
    SELECT * INTO r FROM brx.tmp_document LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Nothing to post' USING ERRCODE = 'no_data_found';
    END IF;
    IF p_new = 1 THEN
        p_key := nextval('brx.seq_document');
        INSERT INTO brx.document (id, numar, partener, total, blocat, anulat, cod_partener)
            VALUES (p_key, r.numar, r.partener, r.total, coalesce(r.blocat, 0), coalesce(r.anulat, 0),
                    r.cod_partener);
    ELSE
        p_key := r.id;
        UPDATE brx.document SET numar = r.numar, partener = r.partener, total = r.total,
            blocat = coalesce(r.blocat, 0), anulat = coalesce(r.anulat, 0), cod_partener = r.cod_partener
        WHERE id = p_key;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Record not found' USING ERRCODE = 'no_data_found';
        END IF;
    END IF;

    -- New lines get their keys, and their lots follow them.
    WITH m AS (SELECT id AS old_id, nextval('brx.seq_document_linie') AS new_id
               FROM brx.tmp_document_linie WHERE id < 0),
         lots AS (UPDATE brx.tmp_document_lot t SET id_linie = m.new_id FROM m WHERE t.id_linie = m.old_id)
    UPDATE brx.tmp_document_linie w SET id = m.new_id FROM m WHERE w.id = m.old_id;
    IF EXISTS (SELECT 1 FROM brx.tmp_document_linie WHERE id IS NULL) THEN
        RAISE EXCEPTION 'A line has no key' USING ERRCODE = 'not_null_violation';
    END IF;
    IF EXISTS (SELECT 1 FROM brx.tmp_document_lot w
               WHERE NOT EXISTS (SELECT 1 FROM brx.tmp_document_linie l WHERE l.id = w.id_linie)) THEN
        RAISE EXCEPTION 'A lot names no line of the document' USING ERRCODE = 'foreign_key_violation';
    END IF;

    DELETE FROM brx.document_lot t USING brx.document_linie l
        WHERE l.id = t.id_linie AND l.id_document = p_key
          AND NOT EXISTS (SELECT 1 FROM brx.tmp_document_lot w WHERE w.id = t.id);
    DELETE FROM brx.document_linie d
        WHERE d.id_document = p_key AND NOT EXISTS (SELECT 1 FROM brx.tmp_document_linie w WHERE w.id = d.id);
    INSERT INTO brx.document_linie (id, id_document, nr_crt, articol, cantitate, id_articol)
        SELECT w.id, p_key, w.nr_crt, w.articol, w.cantitate, w.id_articol FROM brx.tmp_document_linie w
    ON CONFLICT (id) DO UPDATE SET nr_crt = excluded.nr_crt, articol = excluded.articol,
        cantitate = excluded.cantitate, id_articol = excluded.id_articol
        WHERE brx.document_linie.id_document = p_key;
    INSERT INTO brx.document_lot (id, id_linie, lot, cantitate)
        SELECT CASE WHEN w.id IS NULL OR w.id < 0 THEN nextval('brx.seq_document_lot') ELSE w.id END,
               w.id_linie, w.lot, w.cantitate
        FROM brx.tmp_document_lot w
    ON CONFLICT (id) DO UPDATE SET id_linie = excluded.id_linie, lot = excluded.lot,
        cantitate = excluded.cantitate;
    UPDATE brx.tmp_document SET id = p_key;
END $$;
