-- Routines every owner schema offers: emptying a work table and counting a table's rows. Names given to
-- them are resolved through the catalogue (to_regclass) and written with format('%s') of the resolved
-- relation, never spliced in as text.
CREATE SCHEMA IF NOT EXISTS brx;

-- Work tables keep each session's rows apart by a column "sid" that defaults to brx.session_id(). A
-- session's number holds its server process id in its low 32 bits, so that the rows of sessions that
-- have ended can be found: they are removed when a session starts (here) and the client empties its own
-- when it closes a table. Rows whose process id a live session has taken again stay until that one ends.
CREATE OR REPLACE FUNCTION brx.clear_ended_sessions() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    work regclass;
BEGIN
    FOR work IN
        SELECT a.adrelid::regclass FROM pg_catalog.pg_attrdef a
            JOIN pg_catalog.pg_attribute c ON c.attrelid = a.adrelid AND c.attnum = a.adnum
            WHERE c.attname = 'sid' AND pg_catalog.pg_get_expr(a.adbin, a.adrelid) = 'brx.session_id()'
    LOOP
        -- Rows another cleaner holds are left to it; nothing here waits.
        EXECUTE format('DELETE FROM %s WHERE ctid = ANY (ARRAY(SELECT ctid FROM %s '
                       'WHERE (sid & 4294967295) NOT IN '
                       '(SELECT pid::bigint FROM pg_catalog.pg_stat_activity WHERE pid IS NOT NULL) '
                       'FOR UPDATE SKIP LOCKED))', work, work);
    END LOOP;
EXCEPTION
    -- A read-only transaction, a table the user may not write: the next session cleans.
    WHEN OTHERS THEN NULL;
END $$;

-- A number of this session that no other session has had (process ids come again; this does not), for
-- the rows each session keeps apart in the work tables. Stable within a statement, so that the work-table
-- views find the session's rows through their index.
CREATE SEQUENCE IF NOT EXISTS brx.seq_session;
CREATE OR REPLACE FUNCTION brx.session_id() RETURNS bigint
LANGUAGE plpgsql STABLE AS $$
DECLARE
    sid text := current_setting('brx.session_id', true);
BEGIN
    IF sid IS NULL OR sid = '' THEN
        sid := (nextval('brx.seq_session') * 4294967296 + pg_backend_pid())::text;
        PERFORM set_config('brx.session_id', sid, false);
        PERFORM brx.clear_ended_sessions();
    END IF;
    RETURN sid::bigint;
END $$;

-- The relation a (possibly owner-qualified) name names; raises when there is none.
CREATE OR REPLACE FUNCTION brx.checked_relation(p_name text) RETURNS regclass
LANGUAGE plpgsql STABLE AS $$
DECLARE
    rel regclass;
BEGIN
    rel := to_regclass(p_name);
    IF rel IS NULL THEN
        RAISE EXCEPTION 'Table % not found', p_name USING ERRCODE = 'undefined_table';
    END IF;
    RETURN rel;
END $$;

-- Empties a work table; only work tables (named tmp_...) may be emptied this way.
CREATE OR REPLACE PROCEDURE brx.sp_cleartable(p_table text)
LANGUAGE plpgsql AS $$
DECLARE
    rel regclass := brx.checked_relation(p_table);
BEGIN
    IF (SELECT relname FROM pg_class WHERE oid = rel) NOT LIKE 'tmp\_%' THEN
        RAISE EXCEPTION '% is not a work table', p_table USING ERRCODE = 'insufficient_privilege';
    END IF;
    EXECUTE format('DELETE FROM %s', rel);
END $$;

-- The row count of a table; the caller's rights on the table apply.
CREATE OR REPLACE PROCEDURE brx.getrecordcount(OUT p_count numeric, IN p_table text)
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('SELECT count(*) FROM %s', brx.checked_relation(p_table)) INTO p_count;
END $$;
