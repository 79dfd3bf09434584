-- A sample object package in the owner schema "brx": the object table, its per-session work table and
-- the package procedures that the net-edited tables call. A package PKG of owner OWNER lives as routines
-- named "pkg$proc" in schema OWNER (docs/server.md).
CREATE SCHEMA IF NOT EXISTS brx;

CREATE SEQUENCE IF NOT EXISTS brx.seq_articol;

CREATE TABLE IF NOT EXISTS brx.articol (
    id        numeric(10) PRIMARY KEY,
    denumire  varchar(100) NOT NULL,
    pret      numeric(17, 2),
    data_crt  timestamp
);

-- The work table holds each session's rows apart; the session sees its own through the view. Work rows
-- are scratch that a crash may lose (unlogged), found by session and key.
CREATE UNLOGGED TABLE IF NOT EXISTS brx.tmp_articol_rows (
    sid       bigint NOT NULL DEFAULT brx.session_id(),
    id        numeric(10),
    denumire  varchar(100),
    pret      numeric(17, 2),
    data_crt  timestamp
);
CREATE INDEX IF NOT EXISTS tmp_articol_rows_sid ON brx.tmp_articol_rows (sid, id);

CREATE OR REPLACE VIEW brx.tmp_articol AS
    SELECT id, denumire, pret, data_crt FROM brx.tmp_articol_rows WHERE sid = brx.session_id()
    WITH CASCADED CHECK OPTION;

-- Fills the work table with the object's row.
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_gotorecord"(p_id numeric)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM brx.tmp_articol;
    INSERT INTO brx.tmp_articol (id, denumire, pret, data_crt)
        SELECT id, denumire, pret, data_crt FROM brx.articol WHERE id = p_id;
END $$;

-- Locks the object's row inside the caller's transaction; a row another session holds fails at once.
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_lockrecord"(p_id numeric)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM brx.articol WHERE id = p_id FOR UPDATE NOWAIT;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Record not found' USING ERRCODE = 'no_data_found';
    END IF;
EXCEPTION
    WHEN lock_not_available THEN
        RAISE EXCEPTION 'Record Locked' USING ERRCODE = 'lock_not_available';
END $$;

-- Takes the object's row first, so that an object being edited elsewhere is refused at once (a plain
-- DELETE would wait for the editor and delete it when the editor is done).
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_deleterecord"(p_id numeric)
LANGUAGE plpgsql AS $$
BEGIN
    BEGIN
        PERFORM 1 FROM brx.articol WHERE id = p_id FOR UPDATE NOWAIT;
    EXCEPTION
        WHEN lock_not_available THEN
            RAISE EXCEPTION 'Record Locked' USING ERRCODE = 'lock_not_available';
    END;
    DELETE FROM brx.articol WHERE id = p_id;
END $$;

-- Prepares the work table for a new object: empty.
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_insertrecord"()
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM brx.tmp_articol;
END $$;

-- Writes the work table back: p_new 1 inserts a new object, 0 updates the one in the work table; p_key
-- then holds the object's key.
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_postrecords"(p_new numeric, INOUT p_key numeric)
LANGUAGE plpgsql AS $$
DECLARE
    r brx.tmp_articol%ROWTYPE;
BEGIN
    SELECT * INTO r FROM brx.tmp_articol LIMIT 1;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Nothing to post' USING ERRCODE = 'no_data_found';
    END IF;
    IF p_new = 1 THEN
        p_key := coalesce(r.id, nextval('brx.seq_articol'));
        INSERT INTO brx.articol (id, denumire, pret, data_crt) VALUES (p_key, r.denumire, r.pret, r.data_crt);
    ELSE
        UPDATE brx.articol SET denumire = r.denumire, pret = r.pret, data_crt = r.data_crt WHERE id = r.id;
        p_key := r.id;
    END IF;
    UPDATE brx.tmp_articol SET id = p_key;
END $$;

-- Empties every detail work table of the object (it has none but its own).
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_cleartemps"()
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM brx.tmp_articol;
END $$;
