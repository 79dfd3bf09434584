-- Routines every owner schema offers: emptying a work table and counting a table's rows. Names given to
-- them are resolved through the catalogue (to_regclass) and written with format('%s') of the resolved
-- relation, never spliced in as text.
CREATE SCHEMA IF NOT EXISTS brx;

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
        sid := nextval('brx.seq_session')::text;
        PERFORM set_config('brx.session_id', sid, false);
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
