-- The administration schema: the suite's function codes and each user's rights on them, read by
-- BRIXADMIN.PKG_USERFIRME.GET_DREPTURI_USER. Rights bits: 1 access, 2 view, 4 add, 8 edit, 16 delete,
-- 32 view filter.
CREATE SCHEMA IF NOT EXISTS brixadmin;

CREATE TABLE IF NOT EXISTS brixadmin.functii (
    cod_extern  varchar(30) PRIMARY KEY,
    denumire    varchar(100) NOT NULL
);

CREATE TABLE IF NOT EXISTS brixadmin.drepturi_user (
    cod_user    numeric(10) NOT NULL,
    cod_extern  varchar(30) NOT NULL REFERENCES brixadmin.functii,
    drepturi    integer NOT NULL DEFAULT 0,
    PRIMARY KEY (cod_user, cod_extern)
);

-- One row per function the user has rights on: the code, the rights value, the function's text.
CREATE OR REPLACE FUNCTION brixadmin."pkg_userfirme$get_drepturi_user"(p_cod_user numeric)
RETURNS TABLE ("CodExternFunctie" varchar(30), "Drepturi" integer, "Denumire" varchar(100))
LANGUAGE sql STABLE AS $$
    SELECT d.cod_extern, d.drepturi, f.denumire
    FROM brixadmin.drepturi_user d JOIN brixadmin.functii f ON f.cod_extern = d.cod_extern
    WHERE d.cod_user = p_cod_user
    ORDER BY d.cod_extern
$$;

INSERT INTO brixadmin.functii (cod_extern, denumire) VALUES
    ('CONFIGGRILE', 'Configurare grile'),
    ('ARTICOLE', 'Articole')
ON CONFLICT DO NOTHING;
